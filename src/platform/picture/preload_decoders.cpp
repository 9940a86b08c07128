#include "platform/picture/preload_decoders.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace qm {

void preloadDecoders()
{
    // Asking a reader of each format about a few bytes instantiates its plugin,
    // which maps the plugin and the codec libraries it links.
    // Readers warn about the junk; nobody needs to read that.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QByteArray junk(64, '\0');
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        QBuffer buffer;
        buffer.setData(junk);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        (void)reader.canRead();
    }
    qInstallMessageHandler(previous);
}

}  // namespace qm

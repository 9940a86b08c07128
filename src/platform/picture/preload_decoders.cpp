#include "platform/picture/preload_decoders.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace qm {

void preloadDecoders()
{
    // Asking a reader of each format about a few bytes instantiates its plugin,
    // which maps the plugin and the codec libraries it links.
    const QByteArray junk(64, '\0');
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        QBuffer buffer;
        buffer.setData(junk);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        (void)reader.canRead();
    }
}

}  // namespace qm

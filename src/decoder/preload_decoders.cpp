#include "decoder/preload_decoders.h"

#include "decoder/heif/av1_plugin.h"
#include "decoder/heif/hevc_plugin.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <libheif/heif.h>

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
    // libheif registers its codecs and loads any codec plugins here, never
    // again; the call is reference-counted and kept for the process's life.
    (void)heif_init(nullptr);
    registerHevcPlugin();
    registerAv1Plugin();
    qInstallMessageHandler(previous);
}

}  // namespace qm

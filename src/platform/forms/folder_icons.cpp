#include "platform/forms/folder_icons.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

#include <png.h>

namespace qm {

namespace {
// Decoded by libpng straight from Qt's resources: QImageReader, even told the
// format, first has every image plugin's metadata read, which no other part of
// the start-up needs.
QImage decodePng(const QByteArray& data)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.constData(), size_t(data.size()))) return {};
    // QImage's ARGB32 is one native-endian word per pixel.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(int(png.width), int(png.height), QImage::Format_ARGB32);
    if (image.isNull() ||
        !png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr)) {
        png_image_free(&png);
        return {};
    }
    return image;
}

QIcon folderIcon(const char* name)
{
    QIcon icon;
    for (const char* size : {"16", "32"}) {
        QFile file(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                       .arg(QLatin1String(name), QLatin1String(size)));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QImage image = decodePng(file.readAll());
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
}  // namespace

const QIcon& OpenFolderIcon()
{
    static const QIcon icon = folderIcon("diropen");
    return icon;
}

const QIcon& ClosedFolderIcon()
{
    static const QIcon icon = folderIcon("dirclosed");
    return icon;
}

}  // namespace qm

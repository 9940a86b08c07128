#include "platform/forms/folder_icons.h"

#include <QImageReader>
#include <QPixmap>

namespace qm {

namespace {
// Read by the PNG reader alone and once: the style's own way asks the icon
// theme first and lets every image plugin look at the file, about a quarter
// of the start-up before the window shows.
QIcon folderIcon(const char* name)
{
    QIcon icon;
    for (const char* size : {"16", "32"}) {
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                .arg(QLatin1String(name), QLatin1String(size)),
                            "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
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

/*
 * Builds the window's icon and a flat one-colour picture in memory, from compiled-in XPM art and a
 * fixed colour table.
 */
#include "main_window/window_pictures.h"

#include <QPixmap>

#include "main_window/window_icon.xpm"

namespace qm {

QIcon WindowIcon()
{
    // A QPixmap needs the QGuiApplication to exist, so this must not run from a static
    // initialiser.
    const QPixmap art(window_icon_xpm);
    QIcon icon;
    // Whole multiples keep the 16-colour pixels sharp; 16 is the art halved.
    icon.addPixmap(art.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    for (int size : {32, 64, 128}) icon.addPixmap(art.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return icon;
}

QImage DummyPicture()
{
    // Indexed8 pixels hold palette positions, so the fill value below is an index into the table,
    // not a colour.
    QImage image(16, 16, QImage::Format_Indexed8);
    // The 16-colour palette; index 3 is RGB 0, 128, 128.
    image.setColorTable({qRgb(0, 0, 0), qRgb(128, 0, 0), qRgb(0, 128, 0), qRgb(0, 128, 128), qRgb(0, 0, 128),
                         qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192), qRgb(128, 128, 128),
                         qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 255),
                         qRgb(0, 255, 255), qRgb(255, 255, 255)});
    image.fill(3);
    return image;
}

}  // namespace qm

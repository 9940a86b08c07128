/*
 * Keeps one process-wide list of 16x16 icons and hands out its handle, the index of a picture and
 * the picture at an index. iconIndex renders the first usable theme name, or a drawn shape, and
 * looks the pixels up among those already stored, so names that look alike share an index.
 * Pictures are only appended, which keeps an index good for the life of the process.
 */
#include "platform/win32/system_image_list.h"

#include "platform/core/handles.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QStandardPaths>

#include <vector>

namespace qm::shell {

namespace {
constexpr int kSize = 16;

struct List {
    HIMAGELIST handle = handles::newHandle();
    std::vector<QImage> images;
    // Keyed by the raw pixels, 16 * 16 * 4 = 1024 bytes each; the value is the position in images.
    QHash<QByteArray, int> byPicture;
};

// The desktop's icon theme first, then Adwaita (the GNOME default) for the
// icons it lacks: a bare X server reports "hicolor", which has no type icons,
// and the offscreen platform reports no theme and no search path at all.
void ensureIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("Adwaita"));
}

List& list()
{
    // The theme is set up once, on first use, before any icon can be looked up.
    static List instance = [] {
        ensureIconTheme();
        return List{};
    }();
    return instance;
}

QImage drawnFallback(FallbackShape shape)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QColor(64, 64, 64));
    if (shape == FallbackShape::Folder) {
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 2, 6, 3);
        // Drawn after the tab to cover its lower edge; with the outline it reaches column 15, the
        // last one.
        p.drawRect(1, 4, 14, 10);
    } else {
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
        p.drawPolyline(QPolygon({QPoint(10, 1), QPoint(10, 4), QPoint(13, 4)}));
    }
    return image;
}

QImage rendered(const QStringList& themeNames, FallbackShape shape)
{
    for (const QString& name : themeNames) {
        const QIcon themed = QIcon::fromTheme(name);
        if (themed.isNull()) continue;
        // The ratio 1.0 keeps a high-dpi screen from yielding 32x32 pixels.
        QImage image = themed.pixmap(QSize(kSize, kSize), 1.0).toImage();
        if (image.isNull()) continue;
        // One pixel format for every picture, or equal icons could differ in their bytes.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.size() == QSize(kSize, kSize)) return image;
        // A theme without a 16x16 size: scale, centred on a transparent square.
        QImage square(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        square.fill(Qt::transparent);
        // An 8x4 picture becomes 16x8 and is drawn at (0, 4).
        const QImage scaled = image.scaled(kSize, kSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter(&square).drawImage((kSize - scaled.width()) / 2, (kSize - scaled.height()) / 2, scaled);
        return square;
    }
    return drawnFallback(shape);
}
}  // namespace

HIMAGELIST systemImageList() { return list().handle; }

int iconIndex(const QStringList& themeNames, FallbackShape shape)
{
    List& l = list();
    const QImage image = rendered(themeNames, shape);
    const QByteArray picture(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    const auto found = l.byPicture.constFind(picture);
    if (found != l.byPicture.constEnd()) return *found;
    const int index = static_cast<int>(l.images.size());
    l.images.push_back(image);
    l.byPicture.insert(picture, index);
    return index;
}

// The pointer holds only until iconIndex next adds a picture, which may move the vector's
// elements.
const QImage* icon(HIMAGELIST handle, int index)
{
    const List& l = list();
    if (handle != l.handle || index < 0 || index >= static_cast<int>(l.images.size())) return nullptr;
    return &l.images[static_cast<size_t>(index)];
}

}  // namespace qm::shell

// The folder list's pictures are Qt's own folder images, pixel for pixel as
// Qt's PNG reader gives them, at both sizes.
#include "support/qt_printers.h"
#include "platform/forms/folder_icons.h"

#include <QImage>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Each icon is drawn at 16 and 32 pixels and compared with the PNG of that size read from Qt's
// built-in resources. Both sides are brought to one pixel format first, because QImage's equality
// also looks at the format.
TEST(FolderIcons, AreQtsFolderImagesAtBothSizes)
{
    const struct {
        const QIcon& icon;
        const char* name;
    } cases[] = {{OpenFolderIcon(), "diropen"}, {ClosedFolderIcon(), "dirclosed"}};
    for (const auto& c : cases) {
        for (const int size : {16, 32}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size));
            const QImage expected = QImage(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                               .arg(QLatin1String(c.name))
                                               .arg(size))
                                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // A resource path that finds nothing gives a null image, which would leave nothing to
            // compare with.
            ASSERT_FALSE(expected.isNull());
            // The size must be held by the icon itself, not reached by scaling another one.
            EXPECT_TRUE(c.icon.availableSizes().contains(QSize(size, size)));
            const QImage shown = c.icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(shown.size(), expected.size());
            EXPECT_TRUE(shown == expected) << "pixels differ from Qt's reader";
        }
    }
}

}  // namespace
}  // namespace qm::test

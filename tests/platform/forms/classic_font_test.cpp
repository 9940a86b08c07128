// Classic face names: the three the desktop lacks are named as the installed
// Liberation faces made to their metrics, others pass through; sizes are pixels
// at 96 dpi.
#include "support/qt_printers.h"
#include "platform/forms/classic_font.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

struct FaceCase {
    const char* face;
    double points;
    bool bold;
    const char* family;  // asked for, and the face the font resolves to
    int pixels;
};

TEST(ClassicFont, ClassicFacesAreTheInstalledLiberationFacesAtPixelSizes)
{
    const FaceCase cases[] = {
        {"MS Sans Serif", 8.25, false, "Liberation Sans", 11},
        {"ms sans serif", 18, false, "Liberation Sans", 24},
        {"Arial", 11.25, true, "Liberation Sans", 15},
        {"Courier New", 8.25, true, "Liberation Mono", 11},
        {"COURIER NEW", 10, false, "Liberation Mono", 13},
        {"Liberation Serif", 12, false, "Liberation Serif", 16},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.face);
        const QFont font = ClassicFont(QString::fromLatin1(c.face), c.points, c.bold);
        EXPECT_EQ(font.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.family)) << "the face is installed, no fallback";
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_EQ(font.bold(), c.bold);
    }
    EXPECT_EQ(DefaultControlFont(), ClassicFont(QStringLiteral("MS Sans Serif"), 8.25, false));
}

}  // namespace
}  // namespace qm::test

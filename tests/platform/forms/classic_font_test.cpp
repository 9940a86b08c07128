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
    const char* family;  // asked for, and the face the font resolves to
    double points;
    int pixels;
    bool bold;
};

TEST(ClassicFont, ClassicFacesAreTheInstalledLiberationFacesAtPixelSizes)
{
    const FaceCase cases[] = {
        {"MS Sans Serif", "Liberation Sans", 8.25, 11, false},
        {"ms sans serif", "Liberation Sans", 18, 24, false},
        {"Arial", "Liberation Sans", 11.25, 15, true},
        {"Courier New", "Liberation Mono", 8.25, 11, true},
        {"COURIER NEW", "Liberation Mono", 10, 13, false},
        {"Liberation Serif", "Liberation Serif", 12, 16, false},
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

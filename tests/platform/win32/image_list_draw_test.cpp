// Drawing a system icon onto a device context: the surface gets the icon
// blended over what it held, and its owner hears of the change.
#include "platform/core/handles.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_image_list.h"
#include "support/drive_table.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// One shell icon is drawn onto a white 16x16 surface that is registered as a device context. SetUp
// asks SHGetFileInfoA about a real folder in the sandbox, which yields both the image list handle
// and the icon index that the tests pass to ImageList_Draw. The callback given to addDc counts
// changes, so a test can tell a draw that succeeded from one that was refused. TearDown removes
// the device context while the surface it points to still exists.
class ImageListDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface.fill(QColor(255, 255, 255));
        dc = handles::addDc(&surface, [this] { ++changes; });
        SHFILEINFOA info{};
        list = static_cast<HIMAGELIST>(SHGetFileInfoA("C:\\sub", 0, &info, sizeof info, 0x6605));
        index = info.iIcon;
    }
    void TearDown() override { handles::removeDc(dc); }

    Sandbox box{"sub/"};
    // Must stay below box: members are initialised in declaration order and this one reads
    // box.root().
    DriveTable table{"C=" + box.root()};
    // RGB32 has no alpha channel, so pixelColor reports alpha 255 and can be compared directly
    // with opaque colours.
    QImage surface{16, 16, QImage::Format_RGB32};
    HDC dc = 0;
    int changes = 0;
    HIMAGELIST list = 0;
    int index = 0;
};

TEST_F(ImageListDraw, BlendsTheIconAtTheOrigin)
{
    ASSERT_NE(list, 0);
    const QImage& icon = *shell::icon(list, index);
    EXPECT_EQ(ImageList_Draw(list, index, dc, 0, 0, ILD_TRANSPARENT), 1);
    EXPECT_EQ(changes, 1);
    int clear = 0, solid = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QColor want = icon.pixelColor(x, y);
            // Only the two extremes have an exact result: alpha 0 leaves the white and alpha 255
            // replaces it. Pixels in between are skipped, as their value depends on how the blend
            // rounds.
            if (want.alpha() == 0) {
                ++clear;
                EXPECT_EQ(surface.pixelColor(x, y), QColor(255, 255, 255)) << x << "," << y;
            } else if (want.alpha() == 255) {
                ++solid;
                EXPECT_EQ(surface.pixelColor(x, y), want) << x << "," << y;
            }
        }
    // Without these two counts the loop would also pass for an icon that had no pixel of one kind.
    EXPECT_GT(clear, 0) << "the icon has transparent pixels that leave the background";
    EXPECT_GT(solid, 0);
}

TEST_F(ImageListDraw, RefusesWhatItCannotDraw)
{
    // QImage copies on write, so this keeps the old pixels even if a draw changes the surface.
    const QImage before = surface;
    EXPECT_EQ(ImageList_Draw(list + 1, index, dc, 0, 0, ILD_TRANSPARENT), 0) << "another list";
    EXPECT_EQ(ImageList_Draw(list, 100000, dc, 0, 0, ILD_TRANSPARENT), 0) << "no such icon";
    EXPECT_EQ(ImageList_Draw(list, -1, dc, 0, 0, ILD_TRANSPARENT), 0);
    EXPECT_EQ(ImageList_Draw(list, index, dc + 1, 0, 0, ILD_TRANSPARENT), 0) << "no such device context";
    EXPECT_EQ(ImageList_Draw(list, index, dc, 0, 0, 0x0010), 0) << "ILD_MASK is not supported";
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(surface, before);
}

}  // namespace
}  // namespace qm::test

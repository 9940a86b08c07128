// The pictures that ship with the window: its icon and the seed of the icon cache.
#include "app_support/explorer_fixture.h"
#include "main_window/window_pictures.h"

#include <QSet>
#include <QWidget>

namespace qm::test {
namespace {

TEST(WindowPictures, IconIsAMagnifyingGlassIn16ColoursWithAMask)
{
    const QImage art = WindowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(art.size(), QSize(32, 32));
    QSet<QRgb> colours;
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = art.pixel(x, y);
            if (qAlpha(p) == 0)
                ++transparent;
            else
                colours.insert(p);
        }
    EXPECT_LE(colours.size(), 16);
    EXPECT_GT(transparent, 32 * 32 / 3) << "the corners around the glass are masked out";
    EXPECT_EQ(qAlpha(art.pixel(0, 0)), 0);
    EXPECT_EQ(art.pixel(14, 14), qRgb(0, 255, 255)) << "cyan lens";
    EXPECT_EQ(qAlpha(art.pixel(27, 27)), 255) << "the handle reaches the lower right";
    EXPECT_EQ(qAlpha(art.pixel(27, 4)), 0) << "nothing at the upper right";
    for (int size : {16, 64, 128}) EXPECT_FALSE(WindowIcon().pixmap(size, size).isNull()) << size;
}

TEST(WindowPictures, DummyIsTeal16By16In16Colours)
{
    const QImage dummy = DummyPicture();
    EXPECT_EQ(dummy.size(), QSize(16, 16));
    EXPECT_EQ(dummy.colorCount(), 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(dummy.pixel(x, y), qRgb(0, 128, 128)) << x << "," << y;
}

class WindowPicturesOnTheForm : public ExplorerTest {};

TEST_F(WindowPicturesOnTheForm, WindowCarriesTheIconAndTheImageListItsStoredImage)
{
    create();
    EXPECT_FALSE(window->form.widget()->windowIcon().isNull());
    // Before the first scan the image list holds its one stored image, without a key.
    ASSERT_EQ(window->ImageList1.listImages().Count(), 1);
    EXPECT_EQ(window->ImageList1.listImages().find(QString()), nullptr) << "an empty key never matches";
    EXPECT_EQ(window->pixDummy.picture().image().pixel(5, 5), qRgb(0, 128, 128));
}

}  // namespace
}  // namespace qm::test

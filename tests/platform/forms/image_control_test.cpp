// The image control: a stretched picture inside a single border; Click on a
// left-button click.
#include "support/qt_printers.h"
#include "platform/forms/form.h"
#include "platform/forms/image_control.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// A bordered, stretching ImageControl is shown on a form, then either drawn into an image to check
// single pixels or clicked to count its Click events. The form is shown in the constructor, after
// the control has its size and settings.
class ImageControlTest : public ::testing::Test {
protected:
    ImageControlTest()
    {
        image.setBounds(0, 0, 1500, 750);  // 100 x 50 pixels
        image.setStretch(true);
        image.setBorder(true);
        image.Click = [this] { ++clicks; };
        form.setClientSize(3000, 1500);
        form.Show();
    }
    Form form;
    ImageControl image{form};
    int clicks = 0;
};

TEST_F(ImageControlTest, PictureFillsTheBoxInsideItsBorder)
{
    // One red and one blue pixel, stretched over the box, meet near x = 50. The points at x = 10
    // and x = 90 lie well clear of that blended edge.
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixelColor(0, 0, Qt::red);
    two.setPixelColor(1, 0, Qt::blue);
    image.setPicture(Picture(two));
    const QImage shot = image.widget()->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(100, 50));
    EXPECT_EQ(shot.pixelColor(0, 25), QColor(Qt::black)) << "the border";
    EXPECT_EQ(shot.pixelColor(10, 25), QColor(Qt::red));
    // A point near the bottom shows that the one-pixel-high picture was stretched downwards as
    // well.
    EXPECT_EQ(shot.pixelColor(90, 45), QColor(Qt::blue));
}

TEST_F(ImageControlTest, LeftClickRaisesClickOtherButtonsDoNot)
{
    // The right button goes first, while the count is still zero, so a wrong Click cannot hide
    // behind the left one.
    QTest::mouseClick(image.widget(), Qt::RightButton, {}, QPoint(50, 25));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(image.widget(), Qt::LeftButton, {}, QPoint(50, 25));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace qm::test

// The picture box's persistent drawing: drawn through hDC, read through Image,
// blanked by the empty picture.
#include "support/qt_printers.h"
#include "platform/core/handles.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// A hidden 16 by 16 PictureBox is drawn on through its device context or given a picture, and then
// read back through Image and picture(). Both ways of drawing end in the same persistent image, so
// a later drawing lies on top of an earlier picture. No test shows the form.
class PictureBoxTest : public ::testing::Test {
protected:
    PictureBoxTest()
    {
        box.setVisible(false);
        box.setBackColor(Qt::white);
        // At 15 twips to a pixel, 240 makes 16 pixels each way.
        box.setBounds(1560, 5880, 240, 240);
        box.setAutoRedraw(true);
    }
    void drawThroughHdc(const QColor& color)
    {
        QImage* surface = handles::dc(box.hDC());
        ASSERT_NE(surface, nullptr);
        // The painter is a temporary and ends with this statement, so the drawing is finished
        // before dcChanged reports it. The rectangle covers x from 2 to 5 and y from 3 to 7.
        QPainter(surface).fillRect(2, 3, 4, 5, color);
        handles::dcChanged(box.hDC());
    }

    Form form;
    PictureBox box{form};
};

TEST_F(PictureBoxTest, DrawingOnTheDeviceContextIsWhatImageGives)
{
    drawThroughHdc(Qt::red);
    const Picture image = box.Image();
    ASSERT_EQ(image.image().size(), QSize(16, 16));
    EXPECT_EQ(image.image().pixelColor(2, 3), QColor(Qt::red));
    // This is the rectangle's last pixel; the next check is one column past its right edge.
    EXPECT_EQ(image.image().pixelColor(5, 7), QColor(Qt::red));
    EXPECT_EQ(image.image().pixelColor(6, 3), QColor(Qt::white));
    EXPECT_NE(image.Handle(), 0u);
    EXPECT_EQ(box.hDC(), box.hDC()) << "one device context for the box's life";
}

TEST_F(PictureBoxTest, EmptyPictureBlanksTheDrawingInTheBackgroundColour)
{
    drawThroughHdc(Qt::red);
    box.setPicture(Picture());
    EXPECT_TRUE(box.picture().isEmpty());
    EXPECT_EQ(box.Image().image().pixelColor(2, 3), QColor(Qt::white));
}

TEST_F(PictureBoxTest, APictureIsDrawnIntoThePersistentImageAndStaysItsPicture)
{
    QImage teal(16, 16, QImage::Format_RGB32);
    teal.fill(QColor(0, 128, 128));
    const Picture picture(teal);
    box.setPicture(picture);
    // Equal handles show that the box hands back the picture it was given, not a new one made from
    // its drawing.
    EXPECT_EQ(box.picture().Handle(), picture.Handle());
    EXPECT_EQ(box.Image().image().pixelColor(15, 15), QColor(0, 128, 128));

    // Image of a drawing becomes the picture, as a drawn icon is kept.
    drawThroughHdc(Qt::blue);
    // The box's own drawing is both source and target here, so blanking must not wipe what is
    // being set.
    box.setPicture(box.Image());
    EXPECT_EQ(box.picture().image().pixelColor(2, 3), QColor(Qt::blue));
    // Teal outside the blue rectangle shows that the drawing was added to the earlier picture.
    EXPECT_EQ(box.picture().image().pixelColor(15, 15), QColor(0, 128, 128));
}

}  // namespace
}  // namespace qm::test

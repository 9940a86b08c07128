// The display's profile through the real decoder process: pictures come back
// converted to it, and a changed profile never shows a picture converted for
// the one before.
#include "platform/picture/display_profile.h"
#include "platform/picture/load_picture.h"
#include "support/fixture.h"
#include "support/test_profiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qm::test {
namespace {

QRgb centreOf(const QByteArray& path)
{
    const QImage image = LoadPictureFile(path).image();
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000;
}

TEST(DisplayProfile, PicturesConvertToItAndTheCacheKeepsEachProfilesOwn)
{
    Sandbox sandbox;
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromUtf8(sandbox.path("red.png")), "PNG"));
    const QByteArray path = sandbox.path("red.png");
    // Old enough for the cache to keep it: the cache looks at the change time too, which setting the
    // modification time back would make new, so the file is left to settle instead.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));

    SetDisplayProfile({});
    EXPECT_EQ(centreOf(path), qRgb(255, 0, 0));
    const QByteArray swapped = swappedRedGreenProfile();
    SetDisplayProfile(swapped);
    EXPECT_EQ(centreOf(path), lcmsConverted({}, swapped, qRgb(255, 0, 0)));
    EXPECT_EQ(qGreen(centreOf(path)), 255);
    SetDisplayProfile(QByteArray(300, 'x'));  // one the process cannot read: sRGB
    EXPECT_EQ(centreOf(path), qRgb(255, 0, 0));
    SetDisplayProfile({});
    EXPECT_EQ(centreOf(path), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace qm::test

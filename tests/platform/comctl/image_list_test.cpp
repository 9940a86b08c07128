// Keyed images: the failures callers rely on, and the picture made to the list's
// size with the mask colour turned transparent.
#include "platform/comctl/image_list.h"

#include "platform/core/failure.h"
#include "support/failure_of.h"

#include <gtest/gtest.h>

namespace qm {
using test::failureOf;
namespace {

Picture solid(QColor color, int size = 16)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    return Picture(image);
}

class ImageListTest : public ::testing::Test {
protected:
    ImageList list;
    ListImages& images = list.listImages();
};

TEST_F(ImageListTest, KeysAreUniqueAndLookedUp)
{
    images.Add(QStringLiteral("jpeg image"), solid(Qt::red));
    EXPECT_EQ(failureOf([&] { images.Add(QStringLiteral("jpeg image"), solid(Qt::blue)); }),
              kErrKeyNotUnique);
    EXPECT_EQ(images.Count(), 1);
    EXPECT_EQ(images(QStringLiteral("jpeg image")).Key, QStringLiteral("jpeg image"));
    EXPECT_EQ(images(QStringLiteral("jpeg image")).image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(failureOf([&] { images(QStringLiteral("gif image")); }), kErrElementNotFound);
    EXPECT_EQ(images.find(QStringLiteral("gif image")), nullptr);
}

TEST_F(ImageListTest, EmptyKeysNeverClashAndNeverMatch)
{
    images.Add(QString(), solid(Qt::red));
    images.Add(QString(), solid(Qt::green));
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(failureOf([&] { images(QString()); }), kErrElementNotFound);
}

TEST_F(ImageListTest, ClearForgetsKeysAndBumpsTheGeneration)
{
    ListImage& first = images.Add(QStringLiteral("dummy"), solid(Qt::red));
    images.Add(QStringLiteral("other"), solid(Qt::red));
    EXPECT_EQ(first.Key, QStringLiteral("dummy"));  // still valid after a later add
    EXPECT_EQ(images(QStringLiteral("other")).Index, 2);
    const uint64_t before = list.generation();
    images.Clear();
    EXPECT_GT(list.generation(), before);
    EXPECT_EQ(images.Count(), 0);
    EXPECT_EQ(failureOf([&] { images(QStringLiteral("dummy")); }), kErrElementNotFound);
    images.Add(QStringLiteral("dummy"), solid(Qt::red));
    EXPECT_EQ(images(QStringLiteral("dummy")).Index, 1);
}

// A scan looks up the same shared type-name text again and again; a Clear or a
// later Add must not leave that lookup pointing at an old image.
TEST_F(ImageListTest, ARepeatedLookupFollowsClearAndAdd)
{
    const QString key = QString::fromLatin1("jpeg image");  // one buffer, shared by every copy
    images.Add(key, solid(Qt::red));
    EXPECT_EQ(images(key).image.pixelColor(0, 0), QColor(Qt::red));
    images.Clear();
    EXPECT_EQ(failureOf([&] { images(key); }), kErrElementNotFound);
    images.Add(QStringLiteral("dummy"), solid(Qt::green));
    images.Add(key, solid(Qt::blue));
    EXPECT_EQ(images(key).Index, 2);
    EXPECT_EQ(images(key).image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(images(QStringLiteral("dummy")).Index, 1);
    EXPECT_EQ(images(key).Index, 2) << "after a lookup of another key";
}

TEST_F(ImageListTest, PicturesTakeTheListSizeAndLoseTheMaskColour)
{
    list.setMaskColor(QColor(192, 192, 192));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 128));
    picture.setPixelColor(3, 4, QColor(192, 192, 192));
    const QImage& stored = images.Add(QStringLiteral("k"), Picture(picture)).image;
    EXPECT_EQ(stored.pixelColor(3, 4).alpha(), 0);
    EXPECT_EQ(stored.pixelColor(0, 0), QColor(0, 128, 128));
    const QImage& tiny = images.Add(QStringLiteral("tiny"), solid(Qt::black, 1)).image;
    EXPECT_EQ(tiny.size(), QSize(16, 16));
    EXPECT_EQ(tiny.pixelColor(15, 15), QColor(Qt::black));
}

TEST_F(ImageListTest, AnEmptyPictureIsRefused)
{
    EXPECT_EQ(failureOf([&] { images.Add(QStringLiteral("k"), Picture()); }), kErrInvalidPicture);
    EXPECT_EQ(images.Count(), 0);
}

}  // namespace
}  // namespace qm

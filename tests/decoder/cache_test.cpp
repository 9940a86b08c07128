// A picture shown before and unchanged since costs no decode; a file changed
// since, even rewritten in place with the same size, shows its new picture.
#include "support/decoder_process.h"
#include "support/fixture.h"
#include "support/load_outcome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace qm::test {
namespace {

// Files changed within the last moment are not kept (their times cannot yet
// tell a next change apart), so fixtures wait that moment out.
void letSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

QImage filled(QRgb colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(PictureCache, TheSamePictureAgainNeedsNoDecoder)
{
    Sandbox dir;
    ASSERT_TRUE(filled(qRgb(255, 0, 0)).save(QFile::decodeName(dir.path("red.bmp")), "BMP"));
    letSettle();
    const TargetSize box(kPreviewBox);
    ASSERT_EQ(loadFile(dir.path("red.bmp")).failure, 0);
    killDecoder();

    const LoadOutcome again = loadFile(dir.path("red.bmp"));
    EXPECT_EQ(again.failure, 0);
    EXPECT_EQ(again.image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(decoderProcessId(), -1) << "the repeat was decoded again";
}

struct Rewrite {
    const char* name;
    bool keepModificationTime;  // as a copy preserving times would
};

void PrintTo(const Rewrite& c, std::ostream* os) { *os << c.name; }

class RewriteInPlace : public ::testing::TestWithParam<Rewrite> {};

TEST_P(RewriteInPlace, ShowsTheNewPicture)
{
    Sandbox dir;
    const QString path = QFile::decodeName(dir.path("picture.bmp"));
    ASSERT_TRUE(filled(qRgb(255, 0, 0)).save(path, "BMP"));
    letSettle();
    const TargetSize box(kPreviewBox);
    ASSERT_EQ(loadFile(dir.path("picture.bmp")).image.pixel(0, 0), qRgb(255, 0, 0));

    struct stat before {};
    ASSERT_EQ(::stat(dir.path("picture.bmp").constData(), &before), 0);
    {
        QFile file(path);  // the same inode, truncated and written again
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(filled(qRgb(0, 255, 0)).save(&file, "BMP"));
    }
    if (GetParam().keepModificationTime) {
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, dir.path("picture.bmp").constData(), times, 0), 0);
    }
    struct stat after {};
    ASSERT_EQ(::stat(dir.path("picture.bmp").constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    letSettle();

    EXPECT_EQ(loadFile(dir.path("picture.bmp")).image.pixel(0, 0), qRgb(0, 255, 0));
}

INSTANTIATE_TEST_SUITE_P(PictureCache, RewriteInPlace,
                         ::testing::Values(Rewrite{"new_times", false}, Rewrite{"modification_time_kept", true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace qm::test

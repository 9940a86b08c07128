// What a picture takes ends with its reply: a decoder process that, once it
// has answered, goes on working, keeps threads, shared or resident memory, or
// writes, is ended (with one line in the window's log saying why and for which
// picture), and the next picture previews in a fresh one; so is one whose
// reply is refused. A decoder that keeps still after real pictures is kept.
#include "hostile_files.h"
#include "platform/picture/load_picture.h"
#include "platform/picture/process_usage.h"
#include "support/captured_stderr.h"
#include "support/decoder_process.h"
#include "support/fixture.h"
#include "support/load_outcome.h"
#include "platform/core/failure.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace qm::test {
namespace {

constexpr QByteArrayView kEnded = "quelmaro: decoder process: ";

// Runs the event loop (where the window watches its idle decoder) until
// done() holds or ms have passed; whether it held.
bool eventually(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Drops the file's pages from memory; false when they stay (a memory file system).
bool outOfMemory(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    char byte = 0;
    iovec into{&byte, 1};
    const bool dropped = ::preadv2(fd, &into, 1, 0, RWF_NOWAIT) != 1;
    ::close(fd);
    return dropped;
}

struct Lingering {
    const char* name;
    const char* how;     // for the hostile plugin's linger command
    const char* logged;  // what the window's log line says
    qsizetype padding = 0;  // the picture file's size, for a file that maps it
};

void PrintTo(const Lingering& c, std::ostream* os) { *os << c.name; }

class IdleDecoder : public ::testing::TestWithParam<Lingering> {
protected:
    void SetUp() override { killDecoder(); }
    void TearDown() override { killDecoder(); }
};

TEST_P(IdleDecoder, OneThatKeepsWorkingOrHoldingIsEndedAndTheNextPictureGetsAFreshOne)
{
    const Lingering& c = GetParam();
    Sandbox dir;
    QByteArray lingering = hostile(QByteArray("linger ") + c.how);
    lingering += QByteArray(std::max<qsizetype>(0, c.padding - lingering.size()), ' ');
    dir.add("linger.qmh", lingering);
    dir.add("next.qmh", hostile("paint 0 0 255 0"));
    // A picture in memory already is handed over as its own file; one that is
    // not comes in a memory file, which a lingering mapping would hold.
    if (c.padding > 0 && !outOfMemory(dir.path("linger.qmh")))
        GTEST_SKIP() << "this file system keeps the picture in memory";
    CapturedStandardError captured(dir.path("stderr"));

    const LoadOutcome first = loadFile(dir.path("linger.qmh"));
    ASSERT_EQ(first.failure, 0) << "the picture itself is fine";
    const pid_t decoder = decoderProcessId();
    ASSERT_GT(decoder, 0);
    EXPECT_TRUE(eventually([&] { return decoderProcessId() != decoder; }, 5000)) << "the decoder was kept";
    const QByteArray said = captured.text();
    EXPECT_TRUE(said.contains(kEnded)) << said.constData();
    EXPECT_TRUE(said.contains(c.logged)) << said.constData();
    EXPECT_TRUE(said.contains("the file of inode ")) << "the line names no picture: " << said.constData();
    EXPECT_EQ(said.count(c.logged), 1) << "one line: " << said.constData();

    const LoadOutcome next = loadFile(dir.path("next.qmh"));
    ASSERT_EQ(next.failure, 0);
    EXPECT_EQ(next.image.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_NE(decoderProcessId(), decoder);
}

INSTANTIATE_TEST_SUITE_P(Decoder, IdleDecoder, ::testing::Values(
    Lingering{"a_spinning_thread", "spin", "went on working after its reply"},
    Lingering{"sleeping_threads", "threads", "threads after its reply"},
    Lingering{"resident_memory", "memory", "of memory after its reply"},
    Lingering{"that_file_mapped", "shared", "of shared memory after its reply", qsizetype{8} << 20},
    Lingering{"writing", "write", "wrote after its reply"}),
    [](const auto& param) { return std::string(param.param.name); });

// A reply the window refuses ends the process, with one line saying what was
// wrong and for which picture; that picture is the notice.
TEST(RefusedReply, IsLoggedWithWhatWasWrongAndThePicture)
{
    killDecoder();
    Sandbox dir;
    dir.add("lie.qmh", hostile("lie"));
    CapturedStandardError captured(dir.path("stderr"));
    EXPECT_EQ(loadFile(dir.path("lie.qmh")).failure, kErrInvalidPicture);
    const QByteArray said = captured.text();
    EXPECT_EQ(said.count("quelmaro: decoder process: ended, as its reply was refused: it has the wrong length (the file of inode "), 1)
        << said.constData();
    killDecoder();
}

// Real pictures through the codecs that use most threads and memory: the
// decoder that decoded them keeps still, and stays.
TEST(IdleDecoderKept, AfterRealPictures)
{
    killDecoder();
    Sandbox dir;
    writePicture(dir.path("large.jpg"), "jpg", 6000, 4000);
    writePicture(dir.path("large.png"), "png", 4000, 3000);
    dir.add("told.qmh", hostile("tell"));
    const TargetSize preview(kPreviewBox);
    CapturedStandardError captured(dir.path("stderr"));
    pid_t decoder = -1;
    for (const char* name : {"large.jpg", "large.png", "told.qmh"}) {
        ASSERT_EQ(loadFile(dir.path(name)).failure, 0) << name;
        if (decoder < 0) decoder = decoderProcessId();
        eventually([] { return false; }, 1000);
        const std::optional<decoder::ProcessUsage> usage = decoder::usageOf(decoder);
        ASSERT_TRUE(usage) << "the decoder was ended after " << name << ": " << captured.text().constData();
        EXPECT_EQ(decoderProcessId(), decoder) << name;
    }
    EXPECT_FALSE(captured.text().contains("after its reply")) << captured.text().constData();
    killDecoder();
}

}  // namespace
}  // namespace qm::test

// Read-ahead through the real decoder process: a reply that comes late never
// stands for another entry's picture, a shown picture drops read-ahead not yet
// begun, and read-ahead follows the direction of travel.
#include "hostile_files.h"
#include "platform/picture/decoder_client.h"
#include "platform/picture/read_ahead.h"
#include "support/decoder_process.h"
#include "support/drive_table.h"
#include "support/fixture.h"
#include "support/load_outcome.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

// Files changed within the last moment are not kept, so fixtures wait it out.
void letSettle() { std::this_thread::sleep_for(150ms); }

// Runs the event loop (idle moments included, where read-ahead starts and its replies are read).
void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void readAhead(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    decoder::decodeAhead(fd, st, kPreviewBox, "qmh");
    ::close(fd);
}

// The picture, and whether it came from the cache (no decoder process was needed).
struct Shown {
    LoadOutcome outcome;
    bool fromCache;
};

Shown showWithoutDecoder(const QByteArray& path)
{
    killDecoder();
    Shown shown{loadFile(path), false};
    shown.fromCache = decoderProcessId() == -1;
    return shown;
}

class ReadAheadThroughTheProcess : public ::testing::Test {
protected:
    // A process the client knows is running: read-ahead is not sent again
    // when the process it goes to has died (a shown picture is).
    void SetUp() override
    {
        killDecoder();
        warm.add("warm.qmh", hostile("paint 0 0 0 0"));
        ASSERT_EQ(loadFile(warm.path("warm.qmh")).failure, 0);
    }
    void TearDown() override { killDecoder(); }
    TargetSize box{kPreviewBox};
    Sandbox warm;
};

TEST_F(ReadAheadThroughTheProcess, AReplyStillDecodingIsNeverTheFarEntrysPicture)
{
    Sandbox dir;
    dir.add("near.qmh", hostile("paint 255 0 0 300"));
    dir.add("far.qmh", hostile("paint 0 255 0 700"));
    letSettle();
    readAhead(dir.path("near.qmh"));
    std::this_thread::sleep_for(100ms);  // its decode has begun, so the jump cannot drop it

    // Its reply comes while the far entry is awaited.
    const LoadOutcome far = loadFile(dir.path("far.qmh"));
    ASSERT_EQ(far.failure, 0);
    EXPECT_EQ(far.image.pixel(0, 0), qRgb(0, 255, 0));

    const Shown farAgain = showWithoutDecoder(dir.path("far.qmh"));
    EXPECT_TRUE(farAgain.fromCache);
    EXPECT_EQ(farAgain.outcome.image.pixel(0, 0), qRgb(0, 255, 0)) << "the far entry was cached with another picture";
    const Shown near = showWithoutDecoder(dir.path("near.qmh"));
    EXPECT_TRUE(near.fromCache) << "the late reply was not kept for its own entry";
    EXPECT_EQ(near.outcome.image.pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(ReadAheadThroughTheProcess, AShownPictureDropsReadAheadNotYetBegun)
{
    Sandbox dir;
    dir.add("busy.qmh", hostile("paint 255 0 0 300"));
    for (const char* name : {"queued1.qmh", "queued2.qmh"}) dir.add(name, hostile("paint 0 0 255 0"));
    dir.add("shown.qmh", hostile("paint 0 255 0 0"));
    letSettle();
    readAhead(dir.path("busy.qmh"));
    std::this_thread::sleep_for(100ms);
    readAhead(dir.path("queued1.qmh"));
    readAhead(dir.path("queued2.qmh"));

    EXPECT_EQ(loadFile(dir.path("shown.qmh")).image.pixel(0, 0), qRgb(0, 255, 0));
    runEvents(800);  // time enough for the busy one and, were they kept, the queued ones

    EXPECT_TRUE(showWithoutDecoder(dir.path("busy.qmh")).fromCache) << "read-ahead already begun is finished";
    for (const char* name : {"queued1.qmh", "queued2.qmh"}) {
        const Shown queued = showWithoutDecoder(dir.path(name));
        EXPECT_FALSE(queued.fromCache) << name << " was decoded after the shown picture";
        EXPECT_EQ(queued.outcome.failure, 0) << name << ": a dropped request was kept as not a picture";
    }
}

TEST_F(ReadAheadThroughTheProcess, GoingUpReadsAheadUpward)
{
    Sandbox dir;
    for (int i = 1; i <= 9; ++i) writePicture(dir.path("e" + QByteArray::number(i) + ".png"), "png", 8, 6);
    letSettle();
    DriveTable drives("C=" + dir.root());
    int selected = 5;
    SetReadAheadSource({[&] { return selected; }, [] { return 9; },
                        [](int i) { return QStringLiteral("C:\\e%1.png").arg(i); }});
    // 5, then down to 6 (7, 5, 8, 9), then up to 5 again: 6, 4, then 3 and 2.
    for (const int next : {5, 6, 5}) {
        selected = next;
        decoder::readAheadWhenIdle();
        runEvents(300);
    }
    SetReadAheadSource({});

    for (const int index : {3, 2}) {
        const Shown entry = showWithoutDecoder(dir.path("e" + QByteArray::number(index) + ".png"));
        EXPECT_TRUE(entry.fromCache) << "entry " << index << " above was not read ahead";
    }
    EXPECT_FALSE(showWithoutDecoder(dir.path("e1.png")).fromCache) << "read ahead too far";
}

}  // namespace
}  // namespace qm::test

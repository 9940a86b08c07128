// A decoder that crashes, hangs, or whose process is killed while decoding costs
// one picture: that picture fails as not a picture (481), the process is
// started afresh, and the next picture loads as usual. A process that died
// between two pictures, or before it read the request, costs nothing.
#include "hostile_files.h"
#include "support/decoder_process.h"
#include "support/fixture.h"
#include "support/load_outcome.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <QFile>

#include <functional>
#include <thread>

#include <unistd.h>

namespace qm::test {
namespace {

struct FailureCase {
    const char* name;
    std::function<void(Sandbox&)> prepare;  // writes "next", the picture loaded after the good one
    int failure;                            // what loading "next" gives
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DecoderFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DecoderFailure, CostsOnePictureOnly)
{
    Sandbox dir;
    writePicture(dir.path("good.png"), "png", 8, 6);
    ASSERT_EQ(loadFile(dir.path("good.png")).failure, 0);  // the process is running

    GetParam().prepare(dir);
    {
        Watchdog bound("a failing decode", std::chrono::seconds(10));
        EXPECT_EQ(loadFile(dir.path("next")).failure, GetParam().failure);
    }
    const LoadOutcome next = loadFile(dir.path("good.png"));
    EXPECT_EQ(next.failure, 0);
    EXPECT_EQ(next.image.size(), QSize(8, 6));
}

INSTANTIATE_TEST_SUITE_P(Decoder, DecoderFailure,
    ::testing::Values(
        FailureCase{"crash", [](Sandbox& d) { d.add("next", hostile("crash")); }, kErrInvalidPicture},
        FailureCase{"hang", [](Sandbox& d) { d.add("next", hostile("hang")); }, kErrInvalidPicture},
        // Found by fuzzing: LibRaw 0.20 reads out of bounds parsing this DNG's directories.
        FailureCase{"a_real_decoder_fault", [](Sandbox& d) {
            QFile crash(QStringLiteral(QM_TEST_DATA "/libraw_crash_parse_tiff_ifd.dng"));
            ASSERT_TRUE(crash.open(QIODevice::ReadOnly));
            d.add("next.dng", crash.readAll());
            ASSERT_TRUE(QFile::rename(QFile::decodeName(d.path("next.dng")), QFile::decodeName(d.path("next"))));
        }, kErrInvalidPicture},
        FailureCase{"killed_while_decoding", [](Sandbox& d) {
            d.add("next", hostile("hang"));
            const pid_t pid = decoderProcessId();
            ASSERT_GT(pid, 0);
            std::thread([pid] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                ::kill(pid, SIGKILL);
            }).detach();
        }, kErrInvalidPicture},
        FailureCase{"killed_between_pictures", [](Sandbox& d) {
            writePicture(d.path("next"), "png", 8, 6);
            ASSERT_GT(decoderProcessId(), 0);
            killDecoder();
        }, 0},
        // Stopped, so the request is sent but never read, then killed: gone by chance, not by the file.
        FailureCase{"killed_before_reading_the_request", [](Sandbox& d) {
            writePicture(d.path("next"), "png", 8, 6);
            const pid_t pid = decoderProcessId();
            ASSERT_GT(pid, 0);
            ::kill(pid, SIGSTOP);
            std::thread([pid] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                ::kill(pid, SIGKILL);
            }).detach();
        }, 0}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace qm::test

// What the decoder process writes reaches the window's log escaped, so no
// byte of it drives a terminal (C1 controls such as C2 9B are a CSI to a UTF-8
// terminal), and at most 4 KB of it per picture, counted as it reaches the log.
#include "platform/picture/decoder_output.h"
#include "support/captured_stderr.h"
#include "support/fixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qm::decoder {
namespace {

struct Escape {
    const char* name;
    QByteArray line, shown;
};

void PrintTo(const Escape& c, std::ostream* os) { *os << c.name; }

class DecoderLine : public ::testing::TestWithParam<Escape> {};

TEST_P(DecoderLine, IsShownEscapedAndPrefixed)
{
    EXPECT_EQ(escapedLine(GetParam().line), "quelmaro-decoder: " + GetParam().shown + "\n");
}

INSTANTIATE_TEST_SUITE_P(Decoder, DecoderLine, ::testing::Values(
    Escape{"printable", "plain text ~", "plain text ~"},
    Escape{"backslash", "a\\x1b", "a\\\\x1b"},
    Escape{"c0_controls", QByteArray("\x00\x07\x1b[2J\r", 7), "\\x00\\x07\\x1b[2J\\x0d"},
    Escape{"delete", "\x7f", "\\x7f"},
    Escape{"c1_csi_in_utf8", "\xc2\x9b" "31m", "\\xc2\\x9b31m"},
    Escape{"bytes_0x80_to_0xff", "\x80\x9f\xa0\xc3\xa9\xff", "\\x80\\x9f\\xa0\\xc3\\xa9\\xff"}),
    [](const auto& param) { return std::string(param.param.name); });

// The pipe's write end, given to a writer as the decoder process's would be.
class Pipe {
public:
    Pipe() : end_(output.open()) {}
    ~Pipe() { closeEnd(); }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void write(const QByteArray& bytes) { ASSERT_EQ(::write(end_, bytes.constData(), size_t(bytes.size())), bytes.size()); }
    void closeEnd()
    {
        if (end_ >= 0) ::close(end_);
        end_ = -1;
    }
    DecoderOutput output;

private:
    int end_;
};

TEST(DecoderOutputBound, FourKilobytesPerPictureReachTheLogEscapesPrefixesAndTheWindowsOwnLinesIncluded)
{
    test::Sandbox dir;
    test::CapturedStandardError captured(dir.path("stderr"));
    Pipe pipe;
    pipe.output.nextPicture();
    // One-byte lines cost the most prefix per byte written; escaped bytes four times their size.
    for (int i = 0; i < 1000; ++i) {
        pipe.write("x\n");
        pipe.write("\x9b\x9b\x9b\n");
        pipe.output.drain();
    }
    pipe.output.report("refused its reply: a test");
    const QByteArray first = captured.text();
    EXPECT_LE(first.size(), DecoderOutput::kBytesPerPicture);
    EXPECT_GT(first.size(), DecoderOutput::kBytesPerPicture - 600) << "the bound is far below 4 KB";
    EXPECT_TRUE(first.contains("quelmaro: decoder process: refused its reply: a test\n")) << first.constData();
    EXPECT_TRUE(first.contains("(more output for this picture dropped)")) << first.constData();

    pipe.output.nextPicture();  // the next picture has its own 4 KB
    pipe.write("next\n");
    pipe.closeEnd();
    pipe.output.close();
    EXPECT_TRUE(captured.text().endsWith("quelmaro-decoder: next\n")) << captured.text().constData();
}

TEST(DecoderOutputIdle, WhatComesOnceIdleIsReportedAndWhatCameBeforeIsPassedOn)
{
    test::Sandbox dir;
    test::CapturedStandardError captured(dir.path("stderr"));
    Pipe pipe;
    int wrote = 0;
    pipe.write("before the reply\n");
    pipe.output.idle([&] { ++wrote; });
    EXPECT_TRUE(captured.text().contains("quelmaro-decoder: before the reply\n")) << "not passed on at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(wrote, 0);
    pipe.write("after\n");
    for (int i = 0; i < 50 && wrote == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(wrote, 1);
    pipe.write("more\n");
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(wrote, 1) << "reported once";
}

}  // namespace
}  // namespace qm::decoder

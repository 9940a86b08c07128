// The JPEG header walk every colour reader shares: which segments it meets in
// bytes that are odd (fill bytes, markers without a length) or hostile
// (stray bytes, lengths too short or past the end), and that a segment's body
// is never read past its end.
#include "decoder/jpeg/header_segments.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>

namespace qm::test {
namespace {

// The segments met, as "marker:length" separated by spaces (hex markers).
std::string walked(const QByteArray& bytes, int stopAfter = -1)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    std::string met;
    // Counted before the comparison, so stopAfter 2 records the second segment and then ends the
    // walk. The default of -1 is never reached, and the visitor then returns true for each
    // segment.
    int count = 0;
    walkJpegHeader(&buffer, 0, [&](const JpegSegment& segment) {
        met += (met.empty() ? "" : " ") + QByteArray::number(segment.marker(), 16).toStdString() + ":" +
               std::to_string(segment.length());
        return ++count != stopAfter;
    });
    return met;
}

// The sizes are spelled out because a zero byte inside a literal would otherwise end the array
// early.
const QByteArray kSoi("\xFF\xD8", 2);
// The length field counts its own two bytes: 6 here means a body of 4, which the walk reports as
// e1:4. The literal is split because "\x06ab" would be read as one longer hex escape.
const QByteArray kApp1("\xFF\xE1\x00\x06" "abcd", 8);
const QByteArray kApp2("\xFF\xE2\x00\x03" "x", 5);
const QByteArray kScan("\xFF\xDA\x00\x02", 4);

TEST(JpegHeaderWalk, MeetsTheSegmentsUpToTheFirstScan)
{
    // A rejected segment is not reported, but those met before it stay in the result. For "one
    // past the end", kApp1.left(7) keeps five of the six bytes its length claims, so only e2:1
    // remains.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* met;
    } cases[] = {
        {"two segments then the scan", kSoi + kApp1 + kApp2 + kScan + kApp1, "e1:4 e2:1"},
        {"fill bytes before a marker", kSoi + "\xFF\xFF\xFF" + kApp1 + "\xFF" + kApp2, "e1:4 e2:1"},
        {"markers without a length", kSoi + QByteArray("\xFF\xD0\xFF\x01\xFF\xD7", 6) + kApp2, "e2:1"},
        {"an empty body", kSoi + QByteArray("\xFF\xFE\x00\x02", 4) + kApp2, "fe:0 e2:1"},
        {"the end of the image", kSoi + kApp1 + QByteArray("\xFF\xD9", 2) + kApp2, "e1:4"},
        {"a second start of image", kSoi + kApp1 + kSoi + kApp2, "e1:4"},
        {"no marker after FF", kSoi + kApp1 + QByteArray("\xFF\x00", 2) + kApp2, "e1:4"},
        {"stray bytes where a marker belongs", kSoi + kApp1 + "junk" + kApp2, "e1:4"},
        {"no start of image", kApp1 + kApp2, ""},
        {"a start of image elsewhere", "x" + kSoi + kApp1, ""},
        {"a length under its own two bytes", kSoi + QByteArray("\xFF\xE1\x00\x01", 4) + kApp2, ""},
        {"a length past the end", kSoi + kApp2 + QByteArray("\xFF\xE1\xFF\xFF" "abcd", 8), "e2:1"},
        {"a length one past the end", kSoi + kApp2 + kApp1.left(7), "e2:1"},
        {"a length to the very end", kSoi + kApp2 + kApp1, "e2:1 e1:4"},
        {"cut inside a length", kSoi + kApp2 + QByteArray("\xFF\xE1\x00", 3), "e2:1"},
        {"cut inside fill bytes", kSoi + kApp2 + QByteArray("\xFF\xFF", 2), "e2:1"},
    };
    for (const auto& c : cases) EXPECT_EQ(walked(c.bytes), c.met) << c.name;
    EXPECT_EQ(walked(kSoi + kApp1 + kApp2 + kApp1, 2), "e1:4 e2:1") << "a visit that asks it to stop";
}

TEST(JpegHeaderWalk, ReadsNoBodyPastItsEnd)
{
    QBuffer buffer;
    buffer.setData(kSoi + kApp1 + kApp2);
    buffer.open(QIODevice::ReadOnly);
    std::vector<QByteArray> reads;
    walkJpegHeader(&buffer, 0, [&](const JpegSegment& segment) {
        // The second segment is passed over, yet it matters: its bytes follow the first body
        // directly, so a read that ran too far would return them instead of stopping at the end of
        // the buffer.
        if (segment.marker() != 0xE1) return true;
        for (const auto& [from, count] : {std::pair{0, 100}, {1, 2}, {3, 10}, {4, 1}, {-1, 3}, {0, 0}})
            reads.push_back(segment.read(from, count));
        return true;
    });
    // In order: 100 bytes from 0 are cut to the four there are, {1, 2} fits, and {3, 10} is cut to
    // one. A start at the end, a negative start and a count of zero each give an empty array; {-1,
    // 3} must not become "ab".
    const std::vector<QByteArray> expected{"abcd", "bc", "d", {}, {}, {}};
    EXPECT_EQ(reads, expected);
}

}  // namespace
}  // namespace qm::test

// Hand-made PCX files: how the RLE stream, the palettes and the header checks
// decide the pixels, or refuse the file.
#include "decoder/decode_picture.h"
#include "pcx_bytes.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qm::test {
namespace {

// Takes ints, so that values above 127 such as 0xC3 can be listed in braces without a narrowing
// error where char is signed.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) out += char(v);
    return out;
}

QRgb grey(int v) { return qRgb(v, v, v); }
// qRgb sets alpha to 255 and the test compares whole pixels, so parts the data never reached must
// come back opaque black, not transparent.
const QRgb kBlack = qRgb(0, 0, 0);

struct PcxCase {
    const char* name;
    std::function<QByteArray()> file;
    int width = 0;               // 0: the file is refused
    // The expected height is this length divided by width, so the list must hold whole rows: six
    // pixels at width 3 are two rows.
    std::vector<QRgb> pixels{};  // row by row
};

// One plane of 8-bit pixels under the builder's default run-length coding. Without a palette
// trailer in data, the expected colours are greys of the byte values. A bytesPerLine of 0 here
// stands for the width, so a header that really says 0 has to be built from PcxBytes directly.
QByteArray eightBit(int width, int height, const QByteArray& data, int bytesPerLine = 0)
{
    return PcxBytes().size(width, height).bytesPerLine(bytesPerLine ? bytesPerLine : width).with(data);
}

// In run-length data a byte with both top bits set repeats the next byte as often as its low six
// bits say. In the first case C3 10 gives 10 10 10, then comes 20, and C2 30 gives 30 30. Cut into
// planes of two bytes that is red 10 10, green 10 20 and blue 30 30, so the first run ends inside
// the green plane. Cases that leave out width and pixels expect a refusal.
const PcxCase kCases[] = {
    // The RLE stream.
    {"run_crosses_planes",
     [] { return PcxBytes().layout(8, 3).size(2, 1).bytesPerLine(2).with(bytes({0xC3, 0x10, 0x20, 0xC2, 0x30})); },
     2, {qRgb(0x10, 0x10, 0x30), qRgb(0x10, 0x20, 0x30)}},
    {"run_crosses_rows", [] { return eightBit(3, 2, bytes({0xC4, 5, 6, 7})); }, 3,
     {grey(5), grey(5), grey(5), grey(5), grey(6), grey(7)}},
    {"empty_run_skipped", [] { return eightBit(2, 1, bytes({0xC0, 0x99, 1, 2})); }, 2, {grey(1), grey(2)}},
    {"truncated_run_leaves_rest_black", [] { return eightBit(2, 2, bytes({1, 2, 0xC2})); }, 2,
     {grey(1), grey(2), kBlack, kBlack}},
    {"raw_bytes_with_top_bits_are_pixels",
     [] { return PcxBytes().encoding(0).size(2, 1).bytesPerLine(2).with(bytes({0xC5, 7})); }, 2, {grey(0xC5), grey(7)}},
    {"padding_after_the_width_skipped", [] { return eightBit(1, 2, bytes({5, 0x11, 0x22, 6, 0x33, 0x44}), 3); }, 1,
     {grey(5), grey(6)}},
    // Palettes.
    {"trailing_palette_after_marker",
     [] {
         // Marker and two triplets are 7 bytes; zeros fill the trailer to 1 + 256 x 3 = 769. The
         // padding before it means the marker can only be found by counting back from the file's
         // end.
         QByteArray trailer = bytes({0x0C, 255, 0, 0, 0, 255, 0});
         trailer.resize(769, '\0');
         return eightBit(2, 1, bytes({0, 1, 0x55, 0x55}) + trailer);  // padding before the palette
     },
     2, {qRgb(255, 0, 0), qRgb(0, 255, 0)}},
    {"no_marker_before_the_last_769_bytes_is_a_grey_ramp",
     [] {
         // The trailer has the full 769 bytes, so only the marker's value is wrong; a reader that
         // ignored it would show red. The data is raw because 200 is 0xC8, which run-length coding
         // would take for a run of 8.
         QByteArray trailer = bytes({0x0B});  // one off the marker; red triplets after it
         for (int i = 0; i < 256; ++i) trailer += bytes({255, 0, 0});
         return PcxBytes().encoding(0).size(2, 1).bytesPerLine(2).with(bytes({3, 200}) + trailer);
     },
     2, {grey(3), grey(200)}},
    {"header_palette_16", [] { return PcxBytes().layout(4, 1).size(2, 1).palette(bytes({0, 0, 0, 1, 2, 3, 4, 5, 6})).with(bytes({0x12})); },
     2, {qRgb(1, 2, 3), qRgb(4, 5, 6)}},
    {"version_3_uses_ega_colours",
     [] { return PcxBytes().version(3).layout(1, 4).palette(QByteArray(48, '\x77')).with(bytes({0, 0, 0x80, 0x80})); },
     1, {qRgb(0xFF, 0x55, 0x55)}},
    {"monochrome_without_palette_is_black_and_white", [] { return PcxBytes().layout(1, 1).size(4, 1).with(bytes({0xA0})); }, 4,
     {qRgb(255, 255, 255), kBlack, qRgb(255, 255, 255), kBlack}},
    {"two_bit_packed_pixels",
     [] { return PcxBytes().layout(2, 1).size(4, 1).palette(bytes({0, 0, 0, 9, 9, 9, 0, 0, 0, 7, 7, 7})).with(bytes({0x1B})); },
     4, {kBlack, grey(9), kBlack, grey(7)}},
    // The window's corners are inclusive and need not start at zero.
    {"window_away_from_the_origin",
     [] { return PcxBytes().window(10, 20, 12, 21).bytesPerLine(3).with(bytes({1, 2, 3, 4, 5, 6})); }, 3,
     {grey(1), grey(2), grey(3), grey(4), grey(5), grey(6)}},
    {"fourth_plane_is_alpha", [] { return PcxBytes().layout(8, 4).with(bytes({0x10, 0x20, 0x30, 0x40})); }, 1,
     {qRgba(0x10, 0x20, 0x30, 0x40)}},
    // Refused headers.
    {"bad_magic", [] { return PcxBytes().magic(0x0B).with(bytes({1})); }},
    {"unknown_encoding", [] { return PcxBytes().encoding(2).with(bytes({1})); }},
    {"zero_bytes_per_line", [] { return PcxBytes().bytesPerLine(0).with(bytes({1})); }},
    {"five_planes", [] { return PcxBytes().layout(8, 5).with(bytes({1, 2, 3, 4, 5})); }},
    {"unsupported_pair_4x2", [] { return PcxBytes().layout(4, 2).with(bytes({1, 2})); }},
    {"max_below_min", [] { return PcxBytes().window(5, 0, 4, 0).with(bytes({1})); }},
    {"bytes_per_line_too_small_for_width", [] { return eightBit(10, 1, QByteArray(20, '\x01'), 9); }},
    {"short_file_claiming_65535_square",
     [] { return PcxBytes().size(65535, 65535).bytesPerLine(65535).with({}).left(30); }},
    {"claim_beyond_what_rle_expands_to",
     [] { return PcxBytes().size(65535, 65535).bytesPerLine(65535).with(QByteArray(1000, '\xFF')); }},
    // 1000 rows of 64 bytes need at least 2032 bytes of runs; 40 bytes hold ten
    // complete rows, and 64 x 1000 pixels are far within the allocation limit.
    {"claim_beyond_what_rle_expands_to_within_the_limit",
     [] { return eightBit(64, 1000, bytes({0xFF, 9, 0xC1, 9}).repeated(10)); }},
    {"raw_claim_beyond_the_file", [] { return PcxBytes().encoding(0).size(4, 4).bytesPerLine(4).with(QByteArray(15, '\x01')); }},
    // 32768 x 4 planes x 32768 rows is 2^32: zero in 32-bit arithmetic. One row of data is there.
    {"decoded_size_wraps_32_bits",
     [] { return PcxBytes().encoding(0).layout(8, 4).size(1, 32768).bytesPerLine(32768).with(QByteArray(qsizetype{4} * 32768, '\x01')); }},
    // 65536 x 16384 x 4 bytes is 2^32 too; the data can expand that far, the allocation limit refuses it.
    {"pixels_beyond_allocation_limit",
     [] {
         // Each pair is a run of 63, so 2200000 pairs expand to 138600000 bytes, more than the
         // 8192 x 16384 = 134217728 the header claims. With fewer pairs the file could be refused
         // for short data and the allocation limit would go untested.
         const QByteArray runs = QByteArray("\xFF\x01", 2).repeated(2200000);
         return PcxBytes().layout(1, 1).size(65536, 16384).bytesPerLine(8192).with(runs);
     }},
};

// GoogleTest finds this by argument lookup and prints the name instead of the struct's raw bytes.
void PrintTo(const PcxCase& c, std::ostream* os) { *os << c.name; }

class PcxCases : public ::testing::TestWithParam<PcxCase> {};

TEST_P(PcxCases, DecodesOrRefuses)
{
    const PcxCase& c = GetParam();
    // QBuffer reads from this array without owning it, so it must outlive the buffer.
    QByteArray file = c.file();
    QBuffer buffer(&file);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const QImage image = decodePicture(&buffer, QSize());
    // Refusals return here, before width is used as a divisor.
    if (c.width == 0) {
        EXPECT_TRUE(image.isNull());
        return;
    }
    ASSERT_FALSE(image.isNull());
    const int height = int(c.pixels.size()) / c.width;
    // Stops on a wrong size, so the loop below never asks for a pixel outside the image or the
    // list.
    ASSERT_EQ(image.size(), QSize(c.width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(image.pixel(x, y), c.pixels[size_t(y * c.width + x)]) << "at " << x << "," << y;
}

// The case names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Pcx, PcxCases, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<PcxCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test

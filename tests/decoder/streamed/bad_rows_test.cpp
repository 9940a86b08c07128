// Files the streamed readers must refuse (the null picture) without a crash or
// a large allocation: cut short, corrupt, or a header claiming far more pixels
// than its body holds. And what fits the streamed path's own memory is never
// refused for being larger than a whole decode may be.
#include "decoder/decode_picture.h"
#include "support/colour_files.h"
#include "support/row_pictures.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qm::test {
namespace {

QRgba64 grey(int x, int y) { return QRgba64::fromRgba64(uint16_t(x * 300), uint16_t(y * 300), 20000, 65535); }

QByteArray smallPng() { return writePng({{120, 80}, 2, 8}, grey); }
QByteArray smallTiff(QSize tile = {})
{
    TiffLayout layout;
    layout.size = QSize(120, 80);
    layout.tile = tile;
    layout.compression = 8;
    return writeTiff(layout, grey);
}

QByteArray uint32be(quint32 v) { return be32(v); }

// A PNG whose IHDR claims width x height over a few rows' worth of IDAT.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    const QByteArray ihdr = uint32be(width) + uint32be(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray rows(4096, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", qCompress(rows).mid(4)) +
           pngChunk("IEND", {});
}

// A TIFF whose one directory claims width x height in one strip of no bytes.
QByteArray tiffClaiming(quint32 width, quint32 height, bool tiled)
{
    QByteArray out("II*\0\x08\0\0\0", 8);
    const auto le = [&out](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i));
    };
    const int entries = 9;
    le(entries, 2);
    const auto entry = [&](int tag, int type, quint32 value) {
        le(quint32(tag), 2);
        le(quint32(type), 2);
        le(1, 4);
        le(value, 4);
    };
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 8);
    entry(259, 3, 1);
    entry(262, 3, 1);
    entry(tiled ? 322 : 273, 4, tiled ? 256 : 200);  // TileWidth, or StripOffsets
    entry(tiled ? 323 : 278, 4, tiled ? 256 : height);  // TileLength, or RowsPerStrip
    entry(tiled ? 324 : 279, 4, tiled ? 200 : 16);  // TileOffsets (one for all), or StripByteCounts
    entry(tiled ? 325 : 277, 4, tiled ? 16 : 1);
    le(0, 4);
    return out + QByteArray(64, '\x7f');
}

QByteArray flippedInMiddle(QByteArray bytes)
{
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
    return bytes;
}

struct BadCase {
    const char* name;
    std::function<QByteArray()> file;
};

const BadCase kCases[] = {
    {"png_cut_in_half", [] { return smallPng().left(smallPng().size() / 2); }},
    {"png_cut_before_pixels", [] { return smallPng().left(40); }},
    {"png_corrupt_pixels", [] { return flippedInMiddle(smallPng()); }},
    {"png_huge_header_tiny_body", [] { return pngClaiming(1'000'000, 1'000'000); }},
    {"png_past_libpngs_limit", [] { return pngClaiming(0x7fffffff, 2); }},
    {"png_zero_width", [] { return pngClaiming(0, 10); }},
    {"tiff_strips_cut_in_half", [] { return smallTiff().left(smallTiff().size() / 2); }},
    {"tiff_tiles_corrupt", [] { return flippedInMiddle(smallTiff({32, 32})); }},
    {"tiff_huge_strip_tiny_body", [] { return tiffClaiming(1'000'000, 1'000'000, false); }},
    {"tiff_huge_tiles_tiny_body", [] { return tiffClaiming(100'000, 100'000, true); }},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadRows : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadRows, GiveTheNullPictureQuickly)
{
    QByteArray bytes = GetParam().file();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(decodePicture(&buffer, {400, 300}).isNull());
    // Refused from what is there, not after working through what is claimed.
    EXPECT_LT(clock.elapsed(), 5000);
}

INSTANTIATE_TEST_SUITE_P(StreamedRows, BadRows, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadCase>& row) { return std::string(row.param.name); });

// With Qt's allocation limit far below the picture's full decode, the streamed
// readers still preview it: only the preview and a row count.
TEST(StreamedRows, PicturesPastAWholeDecodesLimitPreview)
{
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);  // MiB: less than either picture decoded whole
    TiffLayout tiled;
    tiled.size = QSize(800, 600);
    tiled.tile = QSize(128, 128);
    tiled.bits = 16;
    for (QByteArray bytes : {writePng({{800, 600}, 6, 16}, grey), writeTiff(tiled, grey)}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(decodePicture(&buffer, {80, 60}).size(), QSize(80, 60));
    }
    QImageReader::setAllocationLimit(limit);
}

}  // namespace
}  // namespace qm::test

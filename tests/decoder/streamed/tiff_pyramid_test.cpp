// A TIFF holding reduced-resolution images: the preview reads the smallest
// that still covers it on both sides. Each level here has a colour of its own,
// which tells the level read.
#include "decoder/decode_picture.h"
#include "support/row_pictures.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qm::test {
namespace {

QRgba64 colourOf(QRgb c) { return QRgba64::fromRgba(uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c)), 255); }

struct PyramidCase {
    const char* name;
    std::vector<QSize> reduced;  // coloured kLevel[1], [2] in order
    bool subIfds;
    QSize target;
    int level;  // 0: the full picture
};

const QRgb kLevel[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};

const PyramidCase kCases[] = {
    {"smallest_covering", {{200, 150}, {100, 75}}, false, {120, 90}, 1},
    {"smallest_of_all", {{200, 150}, {100, 75}}, false, {90, 60}, 2},
    {"none_covers", {{200, 150}, {100, 75}}, false, {250, 200}, 0},
    {"covering_one_side_only", {{390, 100}}, false, {120, 150}, 0},
    {"sub_ifds", {{200, 150}, {100, 75}}, true, {120, 90}, 1},
    {"full_size_asked", {{200, 150}}, false, {}, 0},
};

void PrintTo(const PyramidCase& c, std::ostream* os) { *os << c.name; }

class Pyramid : public ::testing::TestWithParam<PyramidCase> {};

TEST_P(Pyramid, ReadsTheSmallestLevelCoveringThePreview)
{
    const PyramidCase& c = GetParam();
    TiffLayout layout;
    layout.size = QSize(400, 300);
    layout.tile = QSize(64, 64);
    layout.compression = 8;
    layout.reduced = c.reduced;
    layout.reducedAsSubIfds = c.subIfds;
    // Each reduced image in the colour of its place in the list.
    layout.reducedPixel = [&c](QSize size, int, int) {
        const auto at = std::find(c.reduced.begin(), c.reduced.end(), size);
        return colourOf(kLevel[1 + (at - c.reduced.begin())]);
    };
    QByteArray bytes = writeTiff(layout, [](int, int) { return colourOf(kLevel[0]); });
    ASSERT_FALSE(bytes.isEmpty());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ColourSource source;
    const QImage image = decodePictureInOwnColours(&buffer, c.target, {}, &source);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), c.target.isValid() ? c.target : layout.size);
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    EXPECT_EQ(centre, kLevel[c.level]) << std::hex << centre;
}

INSTANTIATE_TEST_SUITE_P(TiffRows, Pyramid, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PyramidCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test

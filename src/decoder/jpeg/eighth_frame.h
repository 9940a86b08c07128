// What a progressive JPEG's 1/8 scale output is made from: per component the
// coefficients that output reads (the DC of each block, or the low frequencies
// of a component whose blocks give 2 x 2 pixels), with its sampling and quantizer.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace qm {

// The AC coefficients of a block whose 2 x 2 output reads only its rows and
// columns 0, 1, 3, 5 and 7: those, and of the others only whether they are
// nonzero, which is all that refinement scans ask of them. One cache line.
struct JpegLowBlock {
    std::array<int16_t, 25> values;  // row-major over the five rows and columns; the DC is kept apart
    uint64_t nonzero;                // by zigzag position
};
static_assert(sizeof(JpegLowBlock) == 64);

// Zeroed blocks from calloc, which hands out fresh pages of a large size without
// writing them: untouched blocks cost nothing.
struct JpegFreeBlocks {
    void operator()(JpegLowBlock* blocks) const { std::free(blocks); }
};
using JpegLowBlocks = std::unique_ptr<JpegLowBlock[], JpegFreeBlocks>;

// The place of a coefficient (natural order) among a JpegLowBlock's values, or -1.
constexpr int jpegLowSlot(int natural)
{
    constexpr int kPlace[8] = {0, 1, -1, 2, -1, 3, -1, 4};
    const int row = kPlace[natural / 8];
    const int col = kPlace[natural % 8];
    return row < 0 || col < 0 ? -1 : row * 5 + col;
}

// Zigzag position to natural position; past 63 a corrupt run lands on the last.
constexpr std::array<uint8_t, 80> kJpegNatural = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
    6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
    39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// By zigzag position, the place among a low block's values, or -1.
constexpr std::array<int, 64> kJpegLowSlotOfZigzag = [] {
    std::array<int, 64> places{};
    for (size_t z = 0; z < places.size(); ++z) places.at(z) = jpegLowSlot(kJpegNatural.at(z));
    return places;
}();

// The zigzag positions of the AC coefficients a 2 x 2 inverse DCT reads.
constexpr uint64_t kJpegLowAc = [] {
    uint64_t mask = 0;
    for (size_t z = 1; z < kJpegLowSlotOfZigzag.size(); ++z)
        if (kJpegLowSlotOfZigzag.at(z) >= 0) mask |= uint64_t{1} << z;
    return mask;
}();

struct JpegEighthComponent {
    int id = 0;
    int h = 1;  // sampling factors
    int v = 1;
    int quantTable = 0;
    int pixelsPerBlock = 1;  // each way: 1, or 2 when libjpeg reduces it in the inverse DCT
    int blocksWide = 0;      // blocks stored per row, padded to whole MCUs
    int blocksHigh = 0;
    int widthInBlocks = 0;  // blocks holding picture
    int heightInBlocks = 0;
    std::array<uint16_t, 64> quant{};  // natural order, as the component's first scan found it
    bool quantLatched = false;
    std::vector<int16_t> dc;        // per block
    JpegLowBlocks low;              // per block, when pixelsPerBlock is 2
    std::array<int8_t, 64> bits{};  // successive approximation still missing (-1: never coded)
};

struct JpegEighthFrame {
    int width = 0;
    int height = 0;
    int hMax = 1;
    int vMax = 1;
    int mcusWide = 0;
    int mcusHigh = 0;
    std::vector<JpegEighthComponent> components;  // one: grey; three: YCbCr
};

}  // namespace qm

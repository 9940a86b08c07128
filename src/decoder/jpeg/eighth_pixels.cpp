#include "decoder/jpeg/eighth_pixels.h"

#include <array>
#include <cstring>

namespace qm {

namespace {

struct Plane {
    int width = 0;
    std::vector<uint8_t> samples;
    const uint8_t* row(int y) const { return samples.data() + size_t(y) * size_t(width); }
};

int64_t descale(int64_t value, int bits) { return (value + (int64_t{1} << (bits - 1))) >> bits; }

// libjpeg's range limit after the inverse DCT, which masks to 10 bits first.
uint8_t idctLimit(int64_t value)
{
    const int i = int(value) & 1023;
    return uint8_t(i < 128 ? i + 128 : i < 512 ? 255 : i < 896 ? 0 : i - 896);
}

uint8_t clampSample(int value) { return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value); }

// The odd part of the 2-point inverse DCT from an 8-point row of input.
int64_t oddPart(int64_t c1, int64_t c3, int64_t c5, int64_t c7)
{
    return c7 * -5906 + c5 * 6967 + c3 * -10426 + c1 * 29692;  // sqrt(2) (+-c1 +-c3 +-c5 +-c7) at 13 bits
}

int16_t place(const JpegLowBlock& block, int16_t dc, int row, int col)
{
    return row == 0 && col == 0 ? dc : block.values[size_t(row) * 5 + size_t(col)];
}

// quant: the multipliers of a low block's 25 values, in their order.
void inverse2x2(int16_t dc, const JpegLowBlock& block, const std::array<int32_t, 25>& quant, uint8_t* out0,
                uint8_t* out1)
{
    // Rows and columns 0, 1, 3, 5, 7 are places 0 to 4; the even ones fall away at two points.
    const auto z = [&](int row, int col) { return int64_t(place(block, dc, row, col)) * quant[size_t(row) * 5 + size_t(col)]; };
    int32_t work[2][5];
    for (int c = 0; c < 5; ++c) {
        // libjpeg's shortcut for a column without odd terms, which gives the same numbers.
        if (place(block, dc, 1, c) == 0 && place(block, dc, 2, c) == 0 && place(block, dc, 3, c) == 0 &&
            place(block, dc, 4, c) == 0) {
            work[0][c] = work[1][c] = int32_t(z(0, c) * 4);
            continue;
        }
        const int64_t even = z(0, c) << 15;
        const int64_t odd = oddPart(z(1, c), z(2, c), z(3, c), z(4, c));
        work[0][c] = int32_t(descale(even + odd, 13));
        work[1][c] = int32_t(descale(even - odd, 13));
    }
    uint8_t* out[2] = {out0, out1};
    for (int r = 0; r < 2; ++r) {
        const int32_t* w = work[r];
        const int64_t even = int64_t(w[0]) << 15;
        const int64_t odd = oddPart(w[1], w[2], w[3], w[4]);
        out[r][0] = idctLimit(descale(even + odd, 20));
        out[r][1] = idctLimit(descale(even - odd, 20));
    }
}

Plane samplesOf(const JpegEighthComponent& c)
{
    const int s = c.pixelsPerBlock;
    Plane plane{c.blocksWide * s, std::vector<uint8_t>(size_t(c.blocksWide) * size_t(c.blocksHigh) * size_t(s * s))};
    // libjpeg's multiplier tables hold shorts.
    const int32_t dcQuant = int16_t(c.quant[0]);
    std::array<int32_t, 25> lowQuant{};
    for (int k = 0; k < 64; ++k)
        if (jpegLowSlot(k) >= 0) lowQuant[size_t(jpegLowSlot(k))] = int16_t(c.quant[size_t(k)]);
    for (int by = 0; by < c.blocksHigh; ++by) {
        for (int bx = 0; bx < c.blocksWide; ++bx) {
            const size_t block = size_t(by) * size_t(c.blocksWide) + size_t(bx);
            uint8_t* out = plane.samples.data() + size_t(by * s) * size_t(plane.width) + size_t(bx * s);
            // With every AC coefficient it reads zero, the 2 x 2 inverse DCT gives the 1 x 1 one four times.
            if (s == 1) {
                *out = idctLimit(descale(int64_t(c.dc[block]) * dcQuant, 3));
            } else if ((c.low[block].nonzero & kJpegLowAc) == 0) {
                const uint8_t flat = idctLimit(descale(int64_t(c.dc[block]) * dcQuant, 3));
                out[0] = out[1] = out[plane.width] = out[plane.width + 1] = flat;
            } else {
                inverse2x2(c.dc[block], c.low[block], lowQuant, out, out + plane.width);
            }
        }
    }
    return plane;
}

// libjpeg's conversion constants at 16 bits: FIX(1.40200), FIX(1.77200), FIX(0.71414), FIX(0.34414).
constexpr int32_t kCrToR = 91881;
constexpr int32_t kCbToB = 116130;
constexpr int32_t kCrToG = 46802;
constexpr int32_t kCbToG = 22554;

struct YccTables {
    std::array<int, 256> crR{}, cbB{};
    std::array<int32_t, 256> crG{}, cbG{};
    YccTables()
    {
        for (int i = 0; i < 256; ++i) {
            const int x = i - 128;
            crR[size_t(i)] = (kCrToR * x + (1 << 15)) >> 16;
            cbB[size_t(i)] = (kCbToB * x + (1 << 15)) >> 16;
            crG[size_t(i)] = -kCrToG * x;
            cbG[size_t(i)] = -kCbToG * x + (1 << 15);
        }
    }
};

}  // namespace

QImage jpegEighthPixels(const JpegEighthFrame& frame)
{
    const int width = (frame.width + 7) / 8;
    const int height = (frame.height + 7) / 8;
    const bool grey = frame.components.size() == 1;
    QImage image(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull()) return image;
    std::vector<Plane> planes;
    for (const JpegEighthComponent& c : frame.components) planes.push_back(samplesOf(c));
    // A component's samples for one output row, replicated sideways where its sampling asks.
    std::vector<std::vector<uint8_t>> widened(frame.components.size(), std::vector<uint8_t>(size_t(width)));
    const auto rowOf = [&](size_t c, int y) {
        const JpegEighthComponent& comp = frame.components[c];
        const uint8_t* samples = planes[c].row(y * comp.v * comp.pixelsPerBlock / frame.vMax);
        const int step = frame.hMax / (comp.h * comp.pixelsPerBlock);
        if (step == 1) return samples;
        for (int x = 0; x < width; ++x) widened[c][size_t(x)] = samples[x / step];
        return static_cast<const uint8_t*>(widened[c].data());
    };
    if (grey) {
        for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), rowOf(0, y), size_t(width));
        return image;
    }
    static const YccTables tables;
    for (int y = 0; y < height; ++y) {
        const uint8_t* ys = rowOf(0, y);
        const uint8_t* cbs = rowOf(1, y);
        const uint8_t* crs = rowOf(2, y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int luma = ys[x];
            const size_t cb = cbs[x];
            const size_t cr = crs[x];
            out[x] = qRgb(clampSample(luma + tables.crR[cr]), clampSample(luma + ((tables.cbG[cb] + tables.crG[cr]) >> 16)),
                          clampSample(luma + tables.cbB[cb]));
        }
    }
    return image;
}

}  // namespace qm

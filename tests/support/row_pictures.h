// PNG and TIFF files written by libpng and libtiff, for the tests, fuzz seeds
// and benchmarks of the streamed readers. Each pixel comes from a function
// giving 16-bit RGBA: grey takes its red, fewer bits take the high ones, and
// palette pictures take red's high four bits as the index into kPalette.
#pragma once

#include <QByteArray>
#include <QRgb>
#include <QRgba64>
#include <QSize>

#include <functional>
#include <vector>

namespace qm::test {

using PixelAt = std::function<QRgba64(int x, int y)>;

// The palette of the palette pictures (8-bit colours; index 0 transparent when asked).
extern const QRgb kPalette[16];

struct PngLayout {
    PngLayout() = default;
    PngLayout(QSize size_, int colourType_, int bits_, bool interlaced_ = false)
        : size(size_), colourType(colourType_), bits(bits_), interlaced(interlaced_) {}

    QSize size;
    int colourType = 2;  // libpng's PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bits = 8;
    bool interlaced = false;
    bool transparentKey = false;  // tRNS: palette index 0, or the colour of pixel (0, 0)
    QByteArray icc;
    int compression = 6;
};
QByteArray writePng(const PngLayout& layout, const PixelAt& pixel);

struct TiffLayout {
    QSize size;
    int photometric = 2;  // libtiff's PHOTOMETRIC_*: 0 white is zero, 1 grey, 2 RGB, 3 palette
    int bits = 8;
    int extra = 0;         // libtiff's EXTRASAMPLE_* of an extra sample, as alpha (1 associated, 2 not); 0 none
    QSize tile;            // empty: strips of rowsPerStrip rows
    int rowsPerStrip = 16;
    int compression = 1;   // libtiff's COMPRESSION_*: 1 none, 5 LZW, 8 deflate
    QByteArray icc;
    int orientation = 1;
    // Reduced-resolution images, each the picture at its size, as further
    // directories of the main chain, or as SubIFDs of the first.
    std::vector<QSize> reduced;
    bool reducedAsSubIfds = false;
    // The reduced images' own pixels, given each image's size; none: the picture's.
    std::function<QRgba64(QSize size, int x, int y)> reducedPixel;
};
QByteArray writeTiff(const TiffLayout& layout, const PixelAt& pixel);

}  // namespace qm::test

/*
 * Builds the table that maps pixel indices to opaque colours, from the header's 16 triplets or
 * from the last 769 bytes of the file. Both functions fall back to fixed colours, so a missing
 * palette is not an error.
 */
#include "decoder/pcx/palette.h"

#include <QIODevice>

#include <algorithm>

namespace qm::pcx {

namespace {

constexpr std::array<QRgb, 16> kEga = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

constexpr int kTrailerSize = 1 + 256 * 3;
constexpr char kTrailerMarker = 0x0C;

QRgb rgbAt(const uint8_t* triplets, qsizetype index)
{
    return qRgb(triplets[3 * index], triplets[3 * index + 1], triplets[3 * index + 2]);
}

}  // namespace

Palette headerPalette(const Header& header)
{
    // Entries from 16 up stay zero; indices of at most four bits never reach them.
    Palette palette{};
    const bool provided = header.version != 3 &&
                          std::any_of(header.palette16.begin(), header.palette16.end(), [](uint8_t b) { return b != 0; });
    if (provided) {
        for (int i = 0; i < 16; ++i) palette[i] = rgbAt(header.palette16.data(), i);
    } else if (header.bitsPerPixel * header.planes == 1) {
        // The EGA table would not do here: its entry 1 is blue, so set bits would not come out
        // white.
        palette[0] = qRgb(0, 0, 0);
        palette[1] = qRgb(255, 255, 255);
    } else {
        std::copy(kEga.begin(), kEga.end(), palette.begin());
    }
    return palette;
}

Palette trailingPalette(QIODevice* device, qint64 fileStart, qint64 fileSize)
{
    Palette palette{};
    // The ramp goes in first and is replaced only when a complete trailer with its marker is
    // found, so every early exit still returns it.
    for (int i = 0; i < 256; ++i) palette[i] = qRgb(i, i, i);
    if (fileSize < kHeaderSize + kTrailerSize) return palette;

    const qint64 back = device->pos();
    QByteArray trailer;
    if (device->seek(fileStart + fileSize - kTrailerSize)) trailer = device->read(kTrailerSize);
    device->seek(back);
    if (trailer.size() == kTrailerSize && trailer[0] == kTrailerMarker) {
        const auto* triplets = reinterpret_cast<const uint8_t*>(trailer.constData() + 1);
        for (int i = 0; i < 256; ++i) palette[i] = rgbAt(triplets, i);
    }
    return palette;
}

}  // namespace qm::pcx

// BMP files of every layout a reader meets, written byte by byte: palette
// depths stored plain or run-length coded, 16/24/32-bit pixels with or without
// bit masks, the old 12-byte header and the newer ones, rows bottom-up or
// top-down.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <array>

namespace qm::test {

struct BmpLayout {
    enum Compression : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, Bitfields = 3 };
    int bits = 24;
    Compression compression = Rgb;
    int headerSize = 40;  // 12, 40, 56, 108 or 124
    bool topDown = false;
    std::array<quint32, 4> masks{};  // red, green, blue, alpha: for Bitfields (and a 56+ header)
};

// image: Indexed8 for 1/4/8 bits (its colour table is the palette), else any.
// Run-length rows start with a literal (absolute) run of 36 pixels, then repeated runs.
QByteArray bmpBytes(const QImage& image, const BmpLayout& layout);

}  // namespace qm::test

// The layout of a BMP file, from its headers: the 12-byte core header and the
// 40- to 124-byte info headers, palette depths plain or run-length coded,
// 16/24/32-bit pixels with the standard or their own bit masks.
#pragma once

#include <QByteArray>
#include <QRgb>
#include <QSize>

#include <array>
#include <optional>
#include <vector>

class QIODevice;

namespace qm::bmp {

enum class Coding { Plain, Rle8, Rle4 };

struct Header {
    QSize size;
    bool topDown = false;
    int bits = 0;  // 1, 4, 8, 16, 24 or 32
    Coding coding = Coding::Plain;
    std::array<quint32, 4> masks{};  // red, green, blue, alpha (none: 0), for 16 and 32 bits
    std::vector<QRgb> palette;       // for 1, 4 and 8 bits
    qint64 pixelsAt = 0;             // from the file's start

    qint64 rowBytes() const { return (qint64(size.width()) * bits + 31) / 32 * 4; }
};

// None: not a BMP, or one of a kind left to Qt's reader (an OS/2 2.x header,
// embedded JPEG or PNG, a mask that is no run of bits). Reads from the device's
// position, which is the file's start.
std::optional<Header> readHeader(QIODevice* device);

}  // namespace qm::bmp

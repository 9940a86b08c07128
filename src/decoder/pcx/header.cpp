/*
 * Turns the first 128 bytes of a PCX file into a Header, or into nothing as soon as a check fails.
 * Length and signature are tested first, because the fields are read at fixed offsets; the size
 * limits come last, as they are computed from fields already checked.
 */
#include "decoder/pcx/header.h"

#include <algorithm>

namespace qm::pcx {

namespace {

constexpr uint8_t kMagic = 0x0A;
constexpr int kMaxVersion = 5;

int u8(const QByteArray& b, int at) { return static_cast<uint8_t>(b[at]); }
// Low byte first: 0x40 0x01 gives 0x0140, which is 320.
int u16(const QByteArray& b, int at) { return u8(b, at) | (u8(b, at + 1) << 8); }

bool supportedPair(int bits, int planes)
{
    if (bits == 1) return planes >= 1 && planes <= 4;
    if (bits == 2 || bits == 4) return planes == 1;
    if (bits == 8) return planes == 1 || planes == 3 || planes == 4;
    return false;
}

}  // namespace

bool looksLikePcx(const QByteArray& start)
{
    return start.size() >= 3 && u8(start, 0) == kMagic && u8(start, 1) <= kMaxVersion && u8(start, 2) <= 1;
}

std::optional<Header> parseHeader(const QByteArray& bytes, qint64 fileSize, qint64 allocationLimitBytes)
{
    if (bytes.size() < kHeaderSize || fileSize < kHeaderSize || !looksLikePcx(bytes)) return std::nullopt;
    Header h;
    h.version = u8(bytes, 1);
    h.rle = u8(bytes, 2) == 1;
    h.bitsPerPixel = u8(bytes, 3);
    h.planes = u8(bytes, 65);
    h.bytesPerLine = u16(bytes, 66);
    const int xMin = u16(bytes, 4), yMin = u16(bytes, 6), xMax = u16(bytes, 8), yMax = u16(bytes, 10);
    if (!supportedPair(h.bitsPerPixel, h.planes) || xMax < xMin || yMax < yMin || h.bytesPerLine == 0)
        return std::nullopt;
    // Both corners belong to the picture, so 0 to 319 is 320 pixels.
    h.width = xMax - xMin + 1;
    h.height = yMax - yMin + 1;
    // Compared in bits per plane: 320 pixels of 1 bit need 40 bytes, and 39 is refused.
    // unpackScanline() relies on this to stay inside the line.
    if (qint64(h.bytesPerLine) * 8 < qint64(h.width) * h.bitsPerPixel) return std::nullopt;

    // RLE turns two input bytes into at most 63 output bytes.
    const qint64 decoded = h.lineBytes() * h.height;
    const qint64 payload = fileSize - kHeaderSize;
    // Multiplied out to avoid a rounding division: 6300 decoded bytes need at least 200 of
    // payload.
    if (h.rle ? decoded * 2 > payload * 63 : decoded > payload) return std::nullopt;
    if (allocationLimitBytes > 0 && qint64(h.width) * h.height * 4 > allocationLimitBytes) return std::nullopt;

    std::copy_n(bytes.constData() + 16, h.palette16.size(), reinterpret_cast<char*>(h.palette16.data()));
    return h;
}

}  // namespace qm::pcx

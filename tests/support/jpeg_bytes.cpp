#include "support/jpeg_bytes.h"

#include "support/exif_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace qm::test {

namespace {

void put16(QByteArray& bytes, qsizetype at, int value)
{
    bytes[at] = char((value >> 8) & 0xFF);
    bytes[at + 1] = char(value & 0xFF);
}

// Offset of the first segment with one of those markers, walking the segments after SOI.
qsizetype findSegment(const QByteArray& jpeg, std::initializer_list<uchar> markers)
{
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        if (std::find(markers.begin(), markers.end(), uchar(jpeg[at + 1])) != markers.end()) return at;
        at += 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]));
    }
    ADD_FAILURE() << "no such segment";
    return -1;
}

}  // namespace

QByteArray withExifOrientation(const QByteArray& jpeg, int orientation)
{
    // Big-endian TIFF: header, one IFD entry (0x0112 SHORT 1 = orientation), no next IFD.
    QByteArray tiff("MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 26);
    put16(tiff, 18, orientation);
    return withExif(jpeg, tiff);
}

QByteArray withClaimedSize(const QByteArray& jpeg, int width, int height)
{
    QByteArray out = jpeg;
    // Baseline or progressive frame: FF Cn len precision height width.
    const qsizetype frame = findSegment(out, {0xC0, 0xC2});
    if (frame < 0) return out;
    put16(out, frame + 5, height);
    put16(out, frame + 7, width);
    return out;
}

}  // namespace qm::test

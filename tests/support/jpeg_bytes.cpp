#include "support/jpeg_bytes.h"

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

QByteArray exifColourSpace(quint16 colourSpace, const QByteArray& interop, bool bigEndian)
{
    QByteArray out;
    const auto put = [&](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += char(value >> (8 * (bigEndian ? bytes - 1 - i : i)) & 0xFF);
    };
    const auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        put(tag, 2);
        put(type, 2);
        put(type == 2 ? 4 : 1, 4);
        if (type == 3) {
            put(value, 2);
            put(0, 2);
        } else {
            put(value, 4);
        }
    };
    const int exifEntries = (colourSpace != 0 ? 1 : 0) + (interop.isEmpty() ? 0 : 1);
    const quint32 exifAt = 8 + 2 + 12 + 4, interopAt = exifAt + 2 + quint32(exifEntries) * 12 + 4;
    out += bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    put(8, 4);
    put(1, 2);
    entry(0x8769, 4, exifAt);  // the EXIF directory
    put(0, 4);
    put(quint32(exifEntries), 2);
    if (colourSpace != 0) entry(0xA001, 3, colourSpace);
    if (!interop.isEmpty()) entry(0xA005, 4, interopAt);
    put(0, 4);
    if (!interop.isEmpty()) {
        put(1, 2);
        entry(0x0001, 2, 0);
        out.replace(out.size() - 4, 4, interop.leftJustified(4, '\0', true));  // the index, in the entry itself
        put(0, 4);
    }
    return out;
}

QByteArray withExif(const QByteArray& jpeg, const QByteArray& tiff)
{
    QByteArray segment("\xFF\xE1\0\0Exif\0\0", 10);
    segment += tiff;
    put16(segment, 2, int(segment.size()) - 2);
    return jpeg.left(2) + segment + jpeg.mid(2);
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

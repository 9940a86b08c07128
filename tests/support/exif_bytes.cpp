/*
 * Builds a small TIFF structure of up to three directories in one pass, with offsets worked out
 * beforehand, and puts such a structure into a JPEG as a segment.
 */
#include "support/exif_bytes.h"

namespace qm::test {

QByteArray exifColourSpace(quint16 colourSpace, const QByteArray& interop, bool bigEndian)
{
    QByteArray out;
    const auto put = [&](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += char(value >> (8 * (bigEndian ? bytes - 1 - i : i)) & 0xFF);
    };
    const auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        put(tag, 2);
        put(type, 2);
        // Type 2 is ASCII and gets count 4, which fills the value field; the other types hold one
        // value.
        put(type == 2 ? 4 : 1, 4);
        if (type == 3) {
            put(value, 2);
            put(0, 2);
        } else {
            put(value, 4);
        }
    };
    const int exifEntries = (colourSpace != 0 ? 1 : 0) + (interop.isEmpty() ? 0 : 1);
    // With both tags present exifAt is 26 and interopAt is 26 + 2 + 24 + 4 = 56.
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
        // "R03" becomes its three letters and a NUL; longer text is cut to four bytes.
        out.replace(out.size() - 4, 4, interop.leftJustified(4, '\0', true));  // the index, in the entry itself
        put(0, 4);
    }
    return out;
}

QByteArray withExif(const QByteArray& jpeg, const QByteArray& tiff)
{
    QByteArray segment("\xFF\xE1\0\0Exif\0\0", 10);
    segment += tiff;
    const int length = int(segment.size()) - 2;  // big-endian, the marker not counted
    segment[2] = char(length >> 8);
    segment[3] = char(length & 0xFF);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

}  // namespace qm::test

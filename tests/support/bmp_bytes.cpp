/*
 * Builds a complete BMP file in memory from an image and a layout that sets depth, compression,
 * header size, masks and row order. bmpBytes encodes the rows first, through plainRow or rleRow,
 * because the info header states their total size. Masks and palette follow that header, and the
 * file header comes last, since its offset to the pixels depends on all of them. Layouts of up to
 * 8 bits, run-length ones included, read palette indices and so need an indexed image.
 */
#include "support/bmp_bytes.h"

#include <QtEndian>

#include <bit>

namespace qm::test {

namespace {

// BMP numbers are little-endian, so the low byte goes first whatever the host's byte order.
void put16(QByteArray& out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); }
void put32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// A channel's 8 bits placed in a mask's bits.
quint32 intoMask(int value, quint32 mask)
{
    // An absent channel has no lowest bit: the shift would come out as 32, which is undefined for
    // a 32-bit value.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask), width = std::popcount(mask);
    const quint32 max = (quint32(1) << width) - 1;
    // Scales with rounding. For 128 and mask 0x03E0 the shift is 5 and max is 31: (128 * 31 + 127)
    // / 255 is 16, placed as 0x0200.
    return ((quint32(value) * max + 127) / 255) << shift;
}

QByteArray plainRow(const QImage& image, int y, const BmpLayout& layout)
{
    // Rows are padded to a multiple of four bytes: three 24-bit pixels take 9 bytes and become 12.
    QByteArray row;
    const int w = image.width();
    if (layout.bits <= 8) {
        int acc = 0, filled = 0;
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel ends up in the highest bits: at 4 bits, indices 1 and 2 make
            // 0x12.
            acc = (acc << layout.bits) | image.pixelIndex(x, y);
            filled += layout.bits;
            if (filled == 8) row += char(acc), acc = 0, filled = 0;
        }
        // A last byte that is not full is moved up to the high bits: a lone 4-bit index 3 becomes
        // 0x30.
        if (filled > 0) row += char(acc << (8 - filled));
    } else {
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            if (layout.bits == 24) {
                row.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
                continue;
            }
            // Without masks of their own, 16 bits are 5-5-5 and 32 bits 8-8-8 with the top byte unused.
            const std::array<quint32, 4> m = layout.compression == BmpLayout::Bitfields ? layout.masks
                                             : layout.bits == 16 ? std::array<quint32, 4>{0x7C00, 0x03E0, 0x001F, 0}
                                                                 : std::array<quint32, 4>{0xFF0000, 0xFF00, 0xFF, 0};
            const quint32 v = intoMask(qRed(p), m[0]) | intoMask(qGreen(p), m[1]) | intoMask(qBlue(p), m[2]) |
                              intoMask(qAlpha(p), m[3]);
            if (layout.bits == 16) put16(row, quint16(v));
            else put32(row, v);
        }
    }
    while (row.size() % 4 != 0) row += '\0';
    return row;
}

// A literal run of the row's first pixels (one short of a 37-pixel block, so
// the next run's two nibbles differ), then repeated runs.
QByteArray rleRow(const QImage& image, int y, bool four)
{
    QByteArray out;
    const int w = image.width();
    const int literal = std::min(w, 36);
    int x = 0;
    // After a zero byte the counts 0, 1 and 2 are control codes, so a literal run needs at least
    // three pixels. Narrower rows use repeated runs only.
    if (literal >= 3) {
        out.append('\0').append(char(literal));
        QByteArray data;
        for (; x < literal; ++x) {
            if (!four) data += char(image.pixelIndex(x, y));
            else if (x % 2 == 0) data += char(image.pixelIndex(x, y) << 4);
            else data.back() = char(data.back() | image.pixelIndex(x, y));
        }
        // Literal data must fill whole 16-bit words: five 8-bit pixels get one more byte.
        if (data.size() % 2) data += '\0';
        out += data;
    }
    // A 4-bit run alternates its two nibbles: the pixel at x and the next.
    while (x < w) {
        const int a = image.pixelIndex(x, y), b = four && x + 1 < w ? image.pixelIndex(x + 1, y) : a;
        // Odd offsets are compared with b and even ones with a. At 4 bits, 1 2 1 2 1 3 gives a run
        // of 5 with byte 0x12. The limit of 255 keeps the count in one byte.
        int run = 1;
        while (x + run < w && run < 255 && image.pixelIndex(x + run, y) == (run % 2 ? b : a)) ++run;
        out.append(char(run)).append(char(four ? (a << 4) | b : a));
        x += run;
    }
    out.append('\0').append('\0');  // end of line
    return out;
}

}  // namespace

QByteArray bmpBytes(const QImage& image, const BmpLayout& layout)
{
    const bool rle = layout.compression == BmpLayout::Rle8 || layout.compression == BmpLayout::Rle4;
    QByteArray pixels;
    for (int i = 0; i < image.height(); ++i) {
        // Rows are stored from the bottom up unless the layout says otherwise, so with height 3
        // the first one written is row 2.
        const int y = layout.topDown ? i : image.height() - 1 - i;
        pixels += rle ? rleRow(image, y, layout.compression == BmpLayout::Rle4) : plainRow(image, y, layout);
    }
    if (rle) pixels.append('\0').append('\1');  // end of bitmap

    QByteArray info;
    if (layout.headerSize == 12) {
        put32(info, 12);
        put16(info, quint16(image.width()));
        put16(info, quint16(image.height()));
        put16(info, 1);
        put16(info, quint16(layout.bits));
    } else {
        put32(info, quint32(layout.headerSize));
        put32(info, quint32(image.width()));
        // A negative height marks rows stored from the top down.
        put32(info, quint32(layout.topDown ? -image.height() : image.height()));
        put16(info, 1);
        put16(info, quint16(layout.bits));
        put32(info, layout.compression);
        put32(info, quint32(pixels.size()));
        put32(info, 2835);
        put32(info, 2835);
        put32(info, layout.bits <= 8 ? quint32(image.colorCount()) : 0);
        put32(info, 0);
        if (layout.headerSize >= 52)
            for (int i = 0; i < (layout.headerSize >= 56 ? 4 : 3); ++i) put32(info, layout.masks[size_t(i)]);
        if (layout.headerSize >= 108) put32(info, 0x73524742);  // 'sRGB'
        // Fills the header with zeros up to its declared size, which readers use to find what
        // follows.
        info.resize(layout.headerSize, '\0');
        // A 40-byte header has no mask fields, so the three colour masks come directly after it.
        if (layout.headerSize == 40 && layout.compression == BmpLayout::Bitfields)
            for (int i = 0; i < 3; ++i) put32(info, layout.masks[size_t(i)]);
    }
    if (layout.bits <= 8)
        for (const QRgb c : image.colorTable()) {
            info.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
            // Palette entries take four bytes, but only three after the 12-byte header.
            if (layout.headerSize != 12) info += '\0';
        }

    QByteArray file("BM");
    put32(file, quint32(14 + info.size() + pixels.size()));
    put32(file, 0);
    // The pixels start after the 14-byte file header and all of `info`: at 54 for a 24-bit image
    // with a 40-byte header and no masks.
    put32(file, quint32(14 + info.size()));
    return file + info + pixels;
}

}  // namespace qm::test

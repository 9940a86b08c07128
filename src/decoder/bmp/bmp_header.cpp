/*
 * Turns the headers of a BMP into one Header and leaves the device at the first stored row, so the
 * caller can read pixels at once. The info header's size decides where the fields are, then the
 * compression code settles coding and masks, and after that the palette is read from what lies
 * before the pixels. That order matters, because masks and palette are read from the device in
 * sequence. On a refusal the device stays wherever reading stopped, and the caller has to seek
 * back.
 */
#include "decoder/bmp/bmp_header.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <limits>

namespace qm::bmp {

namespace {

constexpr int kFileHeader = 14;
constexpr quint32 kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

quint32 u32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 u16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// A mask must be one run of bits, or none.
bool contiguous(quint32 mask) { return mask == 0 || std::has_single_bit((mask >> std::countr_zero(mask)) + 1); }

}  // namespace

std::optional<Header> readHeader(QIODevice* device)
{
    const qint64 start = device->pos();
    // The 14 bytes of the file header and the first four of the info header, which hold that
    // header's own size.
    const QByteArray file = device->read(kFileHeader + 4);
    if (file.size() < kFileHeader + 4 || !file.startsWith("BM")) return std::nullopt;
    const quint32 infoSize = u32(file, kFileHeader);
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return std::nullopt;
    // The four size bytes are put back in front, so the offsets below count from the start of the
    // info header.
    const QByteArray info = file.mid(kFileHeader) + device->read(infoSize - 4);
    if (info.size() < int(infoSize)) return std::nullopt;

    Header h;
    h.pixelsAt = u32(file, 10);
    quint32 compression = kRgb, colours = 0;
    qint64 height = 0;
    if (infoSize == 12) {
        h.size.setWidth(u16(info, 4));
        height = u16(info, 6);
        h.bits = u16(info, 10);
    } else {
        const qint64 width = qint32(u32(info, 4));
        // A negative height marks rows stored from the top. It is kept in 64 bits so that abs of
        // -2^31 does not overflow; the limit check below then refuses it.
        height = qint32(u32(info, 8));
        if (width <= 0 || width > std::numeric_limits<int>::max()) return std::nullopt;
        h.size.setWidth(int(width));
        h.bits = u16(info, 14);
        compression = u32(info, 16);
        colours = u32(info, 32);
    }
    h.topDown = height < 0;
    height = std::abs(height);
    if (h.size.width() <= 0 || height <= 0 || height > std::numeric_limits<int>::max()) return std::nullopt;
    h.size.setHeight(int(height));

    switch (compression) {
    case kRgb:
        if (h.bits == 16) h.masks = {0x7C00, 0x03E0, 0x001F, 0};
        // The alpha mask stays 0, so the fourth byte of a plain 32-bit pixel is ignored and the
        // picture is opaque.
        if (h.bits == 32) h.masks = {0xFF0000, 0xFF00, 0xFF, 0};
        if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) return std::nullopt;
        break;
    case kRle8:
    case kRle4:
        if (h.bits != (compression == kRle8 ? 8 : 4) || h.topDown) return std::nullopt;
        h.coding = compression == kRle8 ? Coding::Rle8 : Coding::Rle4;
        break;
    case kBitfields:
    case kAlphaBitfields: {
        if (h.bits != 16 && h.bits != 32) return std::nullopt;
        // Masks follow a 40-byte header, or are its last fields in the larger ones.
        const qint64 count = compression == kAlphaBitfields ? 4 : 3;
        // Headers of 56 bytes or more have an alpha mask field, which is taken even when the
        // compression code promises three masks. A 52-byte header has room for three, so with the
        // four-mask code it is refused.
        const QByteArray masks = infoSize == 40 ? device->read(count * 4) : info.mid(40, infoSize >= 56 ? 16 : 12);
        if (masks.size() < count * 4) return std::nullopt;
        for (int i = 0; i < masks.size() / 4; ++i) h.masks[size_t(i)] = u32(masks, i * 4);
        for (const quint32 mask : h.masks)
            if (!contiguous(mask)) return std::nullopt;
        break;
    }
    default:  // embedded JPEG or PNG, and the rest
        return std::nullopt;
    }

    if (h.bits <= 8) {
        const int entry = infoSize == 12 ? 3 : 4;
        // No more entries than lie before the pixels (a core header has no count).
        const qint64 room = (h.pixelsAt - (device->pos() - start)) / entry;
        // A count of 0, or one above 2^bits, means a full table. With 4 bits, a 40-byte header and
        // pixels at 70, room is (70 - 54) / 4 = 4, so 16 becomes 4.
        const qint64 count = std::clamp<qint64>(colours == 0 || colours > (1u << h.bits) ? (1 << h.bits) : colours, 0, room);
        const QByteArray table = device->read(count * entry);
        // Entries are blue, green, red; the fourth byte of the longer form is skipped, and so is
        // an entry cut off by the file's end.
        for (int i = 0; i + entry <= table.size(); i += entry)
            h.palette.push_back(qRgb(uchar(table[i + 2]), uchar(table[i + 1]), uchar(table[i])));
        // Filled up with black to 2^bits entries, so that whatever index the pixels hold is within
        // the palette.
        h.palette.resize(size_t(1) << h.bits, qRgb(0, 0, 0));
    }
    // Pixels that would start inside the headers or the palette are refused; a gap before them is
    // skipped by the seek.
    if (h.pixelsAt < device->pos() - start || !device->seek(start + h.pixelsAt)) return std::nullopt;
    return h;
}

}  // namespace qm::bmp

/*
 * Builds PNG, TIFF and WebP bytes in memory around a given ICC profile. The PNG helpers stack:
 * pngChunk frames data, iccpChunk uses it for a deflated profile, and pngWithChunks splices
 * finished chunks into an existing file. The TIFF is written front to back, so flatTiff works out
 * its offsets before the first entry, and the order of its writes must match those sums.
 * webpWithIcc puts a new header and the profile before the image chunks of a simple file.
 */
#include "support/colour_files.h"

#include <zlib.h>

#include <initializer_list>

namespace qm::test {

QByteArray be32(quint32 value)
{
    const char b[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(b, 4);
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    // The CRC covers type and data but not the length, so the two are joined first.
    const QByteArray typed = QByteArray(type, 4) + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()));
    return be32(quint32(data.size())) + typed + be32(quint32(crc));
}

QByteArray iccpChunk(const QByteArray& icc)
{
    // qCompress puts the length before a zlib stream.
    return pngChunk("iCCP", QByteArray("profile\0\0", 9) + qCompress(icc).mid(4));
}

QByteArray pngWithChunks(const QByteArray& png, const QByteArray& chunks, const QByteArray& trailing)
{
    // Signature 8, chunk framing 12 (length, type, CRC) and IHDR data 13 give 33; the last 12
    // bytes of the file are an empty IEND.
    constexpr qsizetype kAfterIhdr = 8 + 12 + 13;
    const qsizetype iend = png.size() - 12;
    return png.left(kAfterIhdr) + chunks + png.mid(kAfterIhdr, iend - kAfterIhdr) + trailing + png.mid(iend);
}

namespace {

class TiffWriter {
public:
    TiffWriter(TiffOrder order, TiffKind kind) : big_(order == TiffOrder::Big), wide_(kind == TiffKind::Big) {}

    void number(quint64 value, int bytes)
    {
        // Big-endian takes the bytes from the top down: with bytes = 2 the shifts are 8, then 0;
        // little-endian shifts by 0, then 8.
        for (int i = 0; i < bytes; ++i) out_ += char(value >> 8 * (big_ ? bytes - 1 - i : i));
    }
    void word(quint64 value) { number(value, wide_ ? 8 : 4); }
    // Values that fit the entry's value field are in it, left-justified; others are at an offset.
    void entry(quint16 tag, quint16 type, std::initializer_list<quint64> values)
    {
        const int typeBytes = type == kShort ? 2 : 4;
        head(tag, type, values.size());
        for (const quint64 value : values) number(value, typeBytes);
        // Pads the value field: one SHORT in a classic entry leaves 2 zero bytes, three SHORTs in
        // a wide one also 2. Values that exceed the field would get no padding and shift what
        // follows, so they belong in entryAt.
        number(0, fieldBytes() - typeBytes * int(values.size()));
    }
    void entryAt(quint16 tag, quint16 type, quint64 count, quint64 offset)
    {
        head(tag, type, count);
        word(offset);
    }
    int fieldBytes() const { return wide_ ? 8 : 4; }
    bool wide() const { return wide_; }
    QByteArray& bytes() { return out_; }

    static constexpr quint16 kShort = 3, kLong = 4, kUndefined = 7;

private:
    void head(quint16 tag, quint16 type, quint64 count)
    {
        number(tag, 2);
        number(type, 2);
        word(count);
    }

    bool big_, wide_;
    QByteArray out_;
};

}  // namespace

QByteArray flatTiff(QRgb colour, QSize size, const QByteArray& icc, TiffOrder order, TiffKind kind)
{
    TiffWriter w(order, kind);
    w.bytes() = order == TiffOrder::Big ? "MM" : "II";
    const int headerBytes = w.wide() ? 16 : 8, entryBytes = w.wide() ? 20 : 12, countBytes = w.wide() ? 8 : 2;
    if (w.wide()) {
        w.number(43, 2);
        w.number(8, 2);
        w.number(0, 2);
    } else {
        w.number(42, 2);
    }
    w.word(quint64(headerBytes));
    using W = TiffWriter;
    // Must equal the number of entries written below, the profile's being the tenth; the offsets
    // rest on it.
    const int entries = icc.isEmpty() ? 9 : 10;
    // Classic with a profile: 8 + 2 + 4 + 10 * 12 = 134 for the bit depths, then 140 for the
    // profile.
    const quint64 bitsAt = quint64(headerBytes + countBytes + w.fieldBytes()) + quint64(entries) * quint64(entryBytes);
    const quint64 iccAt = bitsAt + (w.wide() ? 0 : 6);
    const quint64 pixelsAt = iccAt + quint64(icc.size());
    const quint64 pixelBytes = quint64(size.width()) * quint64(size.height()) * 3;
    w.number(quint64(entries), countBytes);
    w.entry(256, W::kLong, {quint64(size.width())});
    w.entry(257, W::kLong, {quint64(size.height())});
    if (w.wide()) w.entry(258, W::kShort, {8, 8, 8});
    else w.entryAt(258, W::kShort, 3, bitsAt);
    w.entry(259, W::kShort, {1});  // uncompressed
    w.entry(262, W::kShort, {2});  // RGB
    w.entry(273, W::kLong, {pixelsAt});
    w.entry(277, W::kShort, {3});
    w.entry(278, W::kLong, {quint64(size.height())});
    w.entry(279, W::kLong, {pixelBytes});
    if (!icc.isEmpty()) w.entryAt(34675, W::kUndefined, quint64(icc.size()), iccAt);
    w.word(0);  // no next IFD
    if (!w.wide())
        for (int i = 0; i < 3; ++i) w.number(8, 2);
    w.bytes() += icc;
    const char pixel[3] = {char(qRed(colour)), char(qGreen(colour)), char(qBlue(colour))};
    for (quint64 i = 0; i < pixelBytes / 3; ++i) w.bytes().append(pixel, 3);
    return w.bytes();
}

QByteArray webpWithIcc(const QByteArray& simple, QSize canvas, const QByteArray& icc)
{
    const auto le = [](quint32 value, int bytes) {
        QByteArray b;
        for (int i = 0; i < bytes; ++i) b += char(value >> 8 * i);
        return b;
    };
    const auto chunk = [&le](const char* fourcc, QByteArray data) {
        const quint32 length = quint32(data.size());
        // Chunks are padded to an even length, while the length field keeps the unpadded size.
        if (length & 1) data += '\0';
        return QByteArray(fourcc, 4) + le(length, 4) + data;
    };
    constexpr quint32 kIccFlag = 0x20;
    // Canvas sides are stored minus one, in 24 bits each.
    const QByteArray vp8x = le(kIccFlag, 4) + le(quint32(canvas.width() - 1), 3) + le(quint32(canvas.height() - 1), 3);
    const QByteArray body = QByteArray("WEBP") + chunk("VP8X", vp8x) + chunk("ICCP", icc) + simple.mid(12);
    return QByteArray("RIFF") + le(quint32(body.size()), 4) + body;
}

}  // namespace qm::test

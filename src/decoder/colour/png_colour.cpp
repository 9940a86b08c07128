/*
 * Walks a PNG's chunks up to the image data, collects the usable colour chunks in Chunks, and lets
 * chosen pick among them once the walk is over, so their order in the file does not affect which
 * kind wins. Each chunk read has its CRC checked before record parses it. A walk that breaks off
 * early still uses what it had gathered.
 */
#include "decoder/colour/png_colour.h"

#include "decoder/colour/chromaticity_profile.h"
#include "decoder/colour/device_reads.h"
#include "decoder/colour/nclx_profile.h"
#include "decoder/colour/profile_limits.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace qm {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1A\n";
constexpr quint32 kLargestLength = 0x7FFFFFFF;
// An iCCP chunk's name, its terminator and its method byte come before the stream.
constexpr qint64 kLargestIccpBytes = kLargestProfileBytes + 1024;

quint32 be32(const char* b) { return qFromBigEndian<quint32>(b); }

// What the chunks before the image data said, each the first whole one of its kind.
struct Chunks {
    std::optional<Nclx> cicp;
    std::optional<QByteArray> iccp;
    bool srgb = false;
    std::optional<double> gamma;
    std::optional<WhiteAndPrimaries> chromaticities;
};

// The zlib stream inflated, whole and within the largest profile taken; empty otherwise.
QByteArray inflated(const QByteArray& stream)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    // zlib's next_in may be declared non-const, but inflate only reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = uInt(stream.size());
    QByteArray out;
    int status = Z_OK;
    // A truncated stream runs out of input, and inflate then returns an error instead of Z_OK,
    // which ends the loop.
    while (status == Z_OK) {
        constexpr qsizetype kStep = 64 << 10;
        const qsizetype at = out.size();
        // Caps how far a small stream can expand. The status is still Z_OK here, so the check
        // after the loop returns empty.
        if (at >= kLargestProfileBytes) break;
        out.resize(at + kStep);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        z.avail_out = uInt(kStep);
        status = inflate(&z, Z_NO_FLUSH);
        // avail_out is the room left unused, so the array shrinks to what was written: with 10000
        // left of 65536, it has grown by 55536.
        out.resize(at + kStep - qsizetype(z.avail_out));
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END || out.size() > kLargestProfileBytes) return {};
    return out;
}

std::optional<QByteArray> iccpProfile(const QByteArray& data)
{
    const qsizetype nul = data.indexOf('\0');
    // The name takes 1 to 79 bytes. A name of three puts its NUL at 3, the method at 4 and the
    // stream at 5. The size test must come before data[nul + 1] is read.
    if (nul < 1 || nul > 79 || nul + 2 > data.size() || data[nul + 1] != 0) return std::nullopt;  // 0: zlib
    QByteArray profile = inflated(data.mid(nul + 2));
    if (profile.isEmpty()) return std::nullopt;
    return profile;
}

std::optional<Nclx> cicpCodes(const QByteArray& data)
{
    // Full-range RGB only: the matrix 0 (identity), the range flag 1.
    if (data.size() != 4 || data[2] != 0 || data[3] != 1) return std::nullopt;
    const Nclx nclx{uchar(data[0]), uchar(data[1])};
    // Refusing them here leaves cicp unset, so an iCCP chunk can still decide.
    if (!knowsNclx(nclx)) return std::nullopt;  // codes not known here
    return nclx;
}

std::optional<WhiteAndPrimaries> chrmValues(const QByteArray& data)
{
    if (data.size() != 32) return std::nullopt;
    double v[8];
    // Each value is an integer scaled by 100000, so 31270 is 0.3127. The pairs come as white, red,
    // green, blue, the order of WhiteAndPrimaries.
    for (qsizetype i = 0; i < 8; ++i) v[i] = be32(data.constData() + 4 * i) / 100000.0;
    return WhiteAndPrimaries{{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}};
}

void record(const QByteArray& type, const QByteArray& data, Chunks* chunks)
{
    // A parser that refuses its chunk leaves the optional unset, so a later chunk of that kind
    // gets its turn. For gAMA, 45455 becomes a gamma of about 2.2, and 0 is skipped because it
    // would be divided by.
    if (type == "cICP" && !chunks->cicp) chunks->cicp = cicpCodes(data);
    else if (type == "iCCP" && !chunks->iccp) chunks->iccp = iccpProfile(data);
    else if (type == "sRGB" && data.size() == 1 && uchar(data[0]) <= 3) chunks->srgb = true;  // its rendering intent
    else if (type == "gAMA" && data.size() == 4 && be32(data.constData()) != 0 && !chunks->gamma)
        chunks->gamma = 100000.0 / be32(data.constData());  // the chunk holds the encoding exponent
    else if (type == "cHRM" && !chunks->chromaticities) chunks->chromaticities = chrmValues(data);
}

qint64 largestLength(const QByteArray& type)
{
    if (type == "iCCP") return kLargestIccpBytes;
    // 32 is the length of cHRM, the longest of these; the exact lengths are checked when the chunk
    // is parsed.
    if (type == "cICP" || type == "gAMA" || type == "cHRM" || type == "sRGB") return 32;
    // Below any length, so the caller skips even an empty chunk of another type.
    return -1;  // not read
}

ColourSource chosen(const Chunks& chunks)
{
    ColourSource source;
    // The first kind present wins. An sRGB chunk without cICP or iCCP leaves the source untagged,
    // even beside gAMA or cHRM.
    if (chunks.cicp) source.nclx = chunks.cicp;
    else if (chunks.iccp) source.icc = *chunks.iccp;
    else if (!chunks.srgb && (chunks.gamma || chunks.chromaticities))
        source.icc = chromaticityProfile(chunks.chromaticities, chunks.gamma);
    return source;
}

}  // namespace

ColourSource pngColourSource(QIODevice* device, qint64 start)
{
    const RestorePosition restore(device);
    char signature[8];
    if (!device->seek(start) || !readExactly(device, signature, 8) || std::memcmp(signature, kSignature, 8) != 0)
        return {};
    Chunks chunks;
    for (;;) {
        char head[8];
        if (!readExactly(device, head, 8)) break;
        const quint32 length = be32(head);
        const QByteArray type(head + 4, 4);
        // The colour chunks come before the image data; a length past the end stops the walk.
        if (length > kLargestLength || type == "IDAT" || type == "IEND") break;
        // The position is already past the 8-byte head: a 13-byte chunk starting at offset 8 gives
        // 16 + 13 + 4 = 33. The sum is 64-bit, so a large length cannot wrap it.
        const qint64 next = device->pos() + length + 4;  // and the CRC
        if (next > device->size()) break;
        if (length <= largestLength(type)) {
            const QByteArray data = device->read(qint64(length) + 4);
            if (data.size() != qint64(length) + 4) break;
            // A PNG CRC covers the type and the data but not the length, hence the start at head +
            // 4.
            uLong crc = crc32(0, reinterpret_cast<const Bytef*>(head + 4), 4);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(length));
            // A mismatch drops only this chunk; the walk goes on.
            if (crc == be32(data.constData() + length)) record(type, data.left(length), &chunks);
        }
        // Seeks from the computed offset, whether or not the chunk was read.
        if (!device->seek(next)) break;
    }
    return chosen(chunks);
}

}  // namespace qm

#include "decoder/colour/tiff_icc.h"

#include "decoder/colour/device_reads.h"
#include "decoder/colour/profile_limits.h"

namespace qm {

namespace {

constexpr quint16 kInterColorProfile = 34675;
constexpr quint16 kByte = 1, kUndefined = 7;
constexpr quint32 kLargestEntryCount = 4096;  // real first IFDs have a few dozen

quint64 number(const char* b, int bytes, bool bigEndian)
{
    quint64 value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | uchar(b[bigEndian ? i : bytes - 1 - i]);
    return value;
}

}  // namespace

QByteArray tiffIccProfile(QIODevice* device, qint64 start)
{
    const RestorePosition restore(device);
    char header[16];
    if (!device->seek(start) || !readExactly(device, header, 8)) return {};
    if (header[0] != header[1] || (header[0] != 'I' && header[0] != 'M')) return {};
    const bool bigEndian = header[0] == 'M';
    const auto field = [bigEndian](const char* b, int bytes) { return number(b, bytes, bigEndian); };
    const quint64 magic = field(header + 2, 2);
    if (magic != 42 && magic != 43) return {};
    const bool big = magic == 43;
    // BigTIFF: 8-byte offsets, counts and values, 20-byte entries.
    const int word = big ? 8 : 4, countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12;
    if (big && (!readExactly(device, header + 8, 8) || field(header + 4, 2) != 8)) return {};
    const qint64 bytes = device->size() - start;
    const quint64 ifd = field(header + (big ? 8 : 4), word);
    if (ifd > quint64(bytes) || !device->seek(start + qint64(ifd))) return {};
    char count[8];
    if (!readExactly(device, count, countBytes)) return {};
    const quint64 entries = field(count, countBytes);
    if (entries > kLargestEntryCount) return {};
    for (quint64 i = 0; i < entries; ++i) {
        char entry[20];
        if (!readExactly(device, entry, entryBytes)) return {};
        if (field(entry, 2) != kInterColorProfile) continue;
        const quint64 type = field(entry + 2, 2);
        const quint64 length = field(entry + 4, word);
        const quint64 offset = field(entry + 4 + word, word);
        // A profile fits no entry's own value field: it is always elsewhere.
        if ((type != kByte && type != kUndefined) || length <= quint64(word) ||
            length > quint64(kLargestProfileBytes) || offset > quint64(bytes) || length > quint64(bytes) - offset)
            return {};
        if (!device->seek(start + qint64(offset))) return {};
        QByteArray profile = device->read(qint64(length));
        return profile.size() == qint64(length) ? profile : QByteArray();
    }
    return {};
}

}  // namespace qm

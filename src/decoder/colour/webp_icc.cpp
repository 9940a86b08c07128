#include "decoder/colour/webp_icc.h"

#include "decoder/colour/device_reads.h"
#include "decoder/colour/profile_limits.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

quint32 le32(const char* b) { return qFromLittleEndian<quint32>(b); }

bool is(const char* fourcc, const char* name) { return std::memcmp(fourcc, name, 4) == 0; }

}  // namespace

QByteArray webpIccProfile(QIODevice* device, qint64 start)
{
    const RestorePosition restore(device);
    char head[20];
    if (!device->seek(start) || !readExactly(device, head, 20)) return {};
    if (!is(head, "RIFF") || !is(head + 8, "WEBP") || !is(head + 12, "VP8X")) return {};
    // The chunks end where the RIFF size says, or where the file does.
    const qint64 end = std::min(device->size(), start + 8 + qint64(le32(head + 4)));
    qint64 at = start + 12;
    for (;;) {
        char chunk[8];
        if (!device->seek(at) || !readExactly(device, chunk, 8)) return {};
        const qint64 length = le32(chunk + 4);
        const qint64 next = at + 8 + length + (length & 1);  // padded to even
        if (at + 8 + length > end) return {};
        if (is(chunk, "ICCP")) {
            if (length == 0 || length > kLargestProfileBytes) return {};
            QByteArray profile = device->read(length);
            return profile.size() == length ? profile : QByteArray();
        }
        // The image data: a profile after it does not count.
        if (is(chunk, "ANIM") || is(chunk, "ALPH") || is(chunk, "VP8 ") || is(chunk, "VP8L")) return {};
        at = next;
    }
}

}  // namespace qm

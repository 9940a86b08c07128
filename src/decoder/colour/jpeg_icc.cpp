#include "decoder/colour/jpeg_icc.h"

#include "decoder/colour/device_reads.h"
#include "decoder/colour/profile_limits.h"

#include <vector>

namespace qm {

namespace {

constexpr char kSignature[] = "ICC_PROFILE";  // with its NUL: 12 bytes
constexpr int kSignatureBytes = 12;

}  // namespace

QByteArray jpegIccProfile(QIODevice* device, qint64 start)
{
    const RestorePosition restore(device);
    if (!device->seek(start)) return {};
    unsigned char soi[2];
    if (!readExactly(device, reinterpret_cast<char*>(soi), 2) || soi[0] != 0xFF || soi[1] != 0xD8) return {};
    std::vector<QByteArray> chunks;
    int declared = 0;
    qint64 total = 0;
    for (;;) {
        unsigned char marker[4];
        if (!readExactly(device, reinterpret_cast<char*>(marker), 2) || marker[0] != 0xFF) break;
        if (marker[1] == 0xFF) {  // fill byte
            device->seek(device->pos() - 1);
            continue;
        }
        // Markers without a length, and the first scan or the end, where the header ends.
        if (marker[1] == 0x01 || (marker[1] >= 0xD0 && marker[1] <= 0xD7)) continue;
        if (marker[1] == 0xDA || marker[1] == 0xD9) break;
        if (!readExactly(device, reinterpret_cast<char*>(marker + 2), 2)) break;
        const int length = (marker[2] << 8 | marker[3]) - 2;
        if (length < 0) break;
        const qint64 next = device->pos() + length;
        if (marker[1] == 0xE2 && length > kSignatureBytes + 2) {
            char head[kSignatureBytes + 2];
            if (!readExactly(device, head, sizeof head)) break;
            if (std::equal(head, head + kSignatureBytes, kSignature)) {
                const int sequence = static_cast<unsigned char>(head[kSignatureBytes]);
                const int count = static_cast<unsigned char>(head[kSignatureBytes + 1]);
                if (sequence == 0 || count == 0 || sequence > count || (declared != 0 && count != declared)) return {};
                declared = count;
                chunks.resize(size_t(count));
                QByteArray& chunk = chunks[size_t(sequence - 1)];
                if (!chunk.isEmpty()) return {};
                total += length - qint64(sizeof head);
                if (total > kLargestProfileBytes) return {};
                chunk = device->read(length - qint64(sizeof head));
                if (chunk.size() != length - qint64(sizeof head) || chunk.isEmpty()) return {};
            }
        }
        if (!device->seek(next)) break;
    }
    QByteArray profile;
    for (const QByteArray& chunk : chunks) {
        if (chunk.isEmpty()) return {};
        profile += chunk;
    }
    return profile;
}

}  // namespace qm

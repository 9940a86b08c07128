#include "decoder/colour/tiff_icc.h"

#include "decoder/colour/device_reads.h"
#include "decoder/colour/profile_limits.h"
#include "decoder/tiff_reader.h"

namespace qm {

namespace {

constexpr quint16 kInterColorProfile = 34675;
constexpr quint64 kLargestEntryCount = 4096;  // real first IFDs have a few dozen

}  // namespace

QByteArray tiffIccProfile(QIODevice* device, qint64 start)
{
    const RestorePosition restore(device);
    const TiffReader tiff(device, start);
    const quint64 first = tiff.firstDirectory();
    const std::optional<quint64> entries = tiff.entryCount(first);
    if (!entries || *entries > kLargestEntryCount) return {};
    const std::optional<TiffEntry> entry = tiff.entry(first, kInterColorProfile);
    if (!entry) return {};
    // A profile fits no entry's own value field: it is always elsewhere.
    if ((entry->type != TiffReader::kByte && entry->type != TiffReader::kUndefined) ||
        entry->count <= quint64(entry->field.size()) || entry->count > quint64(kLargestProfileBytes))
        return {};
    return tiff.bytes(tiff.value(*entry), entry->count);
}

}  // namespace qm

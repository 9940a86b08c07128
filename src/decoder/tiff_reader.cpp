/*
 * Reads TIFF directories by offset from either a device or a kept byte array, with bytes as the
 * one bounds-checked way to the data. The constructors set the size and then run readHeader, which
 * settles byte order, offset width and first directory. entry builds on entryCount and returns a
 * copy of the matching entry, which value then decodes. After a bad header, valid_ stays false and
 * directory lookups find nothing.
 */
#include "decoder/tiff_reader.h"

#include <QIODevice>

#include <algorithm>

namespace qm {

namespace {

constexpr quint16 kClassic = 42, kBig = 43;
constexpr quint64 kLargestEntryCount = 0xFFFF;  // what a classic directory can declare

}  // namespace

// The size comes from the member, already filled because it is declared first; the parameter has
// been moved from.
TiffReader::TiffReader(QByteArray bytes) : bytes_(std::move(bytes)), size_(quint64(bytes_.size())) { readHeader(); }

// A start past the device's end gives size 0, so the header read fails and the reader is invalid.
TiffReader::TiffReader(QIODevice* device, qint64 start)
    : device_(device), start_(start), size_(quint64(std::max<qint64>(0, device->size() - start)))
{
    readHeader();
}

void TiffReader::readHeader()
{
    const QByteArray header = bytes(0, 8);
    if (header.size() != 8 || header[0] != header[1] || (header[0] != 'I' && header[0] != 'M')) return;
    // Must be set before the first call of number, which picks the byte order by it.
    bigEndian_ = header[0] == 'M';
    const quint16 magic = number<quint16>(header.constData() + 2);
    if (magic == kClassic) {
        firstDirectory_ = number<quint32>(header.constData() + 4);
        valid_ = true;
    } else if (magic == kBig && number<quint16>(header.constData() + 4) == 8) {  // the size of its offsets
        // BigTIFF keeps the first directory's offset in the second 8 bytes; a file ending before
        // them stays invalid.
        const QByteArray first = bytes(8, 8);
        big_ = valid_ = first.size() == 8;
        if (valid_) firstDirectory_ = number<quint64>(first.constData());
    }
}

std::optional<quint64> TiffReader::entryCount(quint64 directory) const
{
    // A directory lies after the header, never inside it.
    if (!valid_ || directory < (big_ ? 16u : 8u)) return std::nullopt;
    const QByteArray count = bytes(directory, big_ ? 8 : 2);
    if (count.isEmpty()) return std::nullopt;
    return big_ ? number<quint64>(count.constData()) : number<quint16>(count.constData());
}

std::optional<TiffEntry> TiffReader::entry(quint64 directory, quint16 tag) const
{
    const std::optional<quint64> count = entryCount(directory);
    if (!count || *count > kLargestEntryCount) return std::nullopt;
    // entryCount has read up to first, so size_ - first cannot wrap. In 100 classic bytes, a
    // directory at 8 declaring 10 entries has 7 whole ones: 90 / 12.
    const quint64 entryBytes = big_ ? 20 : 12, first = directory + (big_ ? 8 : 2);
    // Whole entries only: the directory may run past the end.
    const quint64 whole = std::min(*count, (size_ - first) / entryBytes);
    const QByteArray entries = bytes(first, whole * entryBytes);
    for (quint64 i = 0; i < whole; ++i) {
        const char* at = entries.constData() + i * entryBytes;
        // With duplicate tags, the first one wins.
        if (number<quint16>(at) != tag) continue;
        TiffEntry found;
        found.tag = tag;
        found.type = number<quint16>(at + 2);
        found.count = big_ ? number<quint64>(at + 4) : number<quint32>(at + 4);
        found.field = QByteArray(at + (big_ ? 12 : 8), big_ ? 8 : 4);
        return found;
    }
    return std::nullopt;
}

quint64 TiffReader::value(const TiffEntry& entry) const
{
    const char* field = entry.field.constData();
    // A SHORT fills the first two bytes of the field in either byte order, so reading four would
    // give a wrong value in big-endian files.
    if (entry.type == kShort) return number<quint16>(field);
    if (!big_ || entry.type == kLong) return number<quint32>(field);
    return number<quint64>(field);
}

QByteArray TiffReader::bytes(quint64 offset, quint64 length) const
{
    // Compared by subtraction, as offset + length could wrap. With size 100, offset 96 and length
    // 8, 8 exceeds the 4 left.
    if (offset > size_ || length > size_ - offset) return {};
    if (device_ == nullptr) return bytes_.mid(qsizetype(offset), qsizetype(length));
    if (!device_->seek(start_ + qint64(offset))) return {};
    QByteArray read = device_->read(qint64(length));
    return read.size() == qint64(length) ? read : QByteArray();
}

}  // namespace qm

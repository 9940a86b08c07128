// A TIFF structure, classic or BigTIFF, in either byte order: a file read in
// place from its device, or bytes the reader keeps (a file's head, an EXIF
// block). Every read is checked against the end: a directory, an entry or a
// value past it is not there.
//
//   header   II*\0 | MM\0*   first IFD (4 bytes)
//            II+\0 | MM\0+   8, 0, first IFD (8 bytes)              (BigTIFF)
//   IFD      count (2 | 8), entries of 12 | 20 bytes:
//            tag (2), type (2), count (4 | 8), value or offset (4 | 8)
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <optional>

class QIODevice;

namespace qm {

struct TiffEntry {
    quint16 tag = 0, type = 0;
    quint64 count = 0;
    QByteArray field;  // the value or offset field as stored: 4 bytes, 8 in BigTIFF
};

class TiffReader {
public:
    static constexpr quint16 kByte = 1, kShort = 3, kLong = 4, kUndefined = 7;

    explicit TiffReader(QByteArray bytes);
    // Read from start on, leaving the device anywhere.
    TiffReader(QIODevice* device, qint64 start);

    bool valid() const { return valid_; }
    bool bigTiff() const { return big_; }
    quint64 firstDirectory() const { return firstDirectory_; }
    // How many entries the directory at that offset declares.
    std::optional<quint64> entryCount(quint64 directory) const;
    // The entry of that tag in the directory at that offset, among its entries
    // before the end.
    std::optional<TiffEntry> entry(quint64 directory, quint16 tag) const;
    // A SHORT's value, or a LONG's; of any other type the field as an offset.
    quint64 value(const TiffEntry& entry) const;
    // Exactly length bytes from that offset, or nothing.
    QByteArray bytes(quint64 offset, quint64 length) const;

private:
    void readHeader();
    template <typename T>
    T number(const char* at) const
    {
        return bigEndian_ ? qFromBigEndian<T>(at) : qFromLittleEndian<T>(at);
    }

    QByteArray bytes_;
    QIODevice* device_ = nullptr;
    qint64 start_ = 0;
    quint64 size_ = 0;
    bool valid_ = false, bigEndian_ = false, big_ = false;
    quint64 firstDirectory_ = 0;
};

}  // namespace qm

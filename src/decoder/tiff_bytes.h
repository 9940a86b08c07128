// A TIFF structure in memory (a file's head, an EXIF block), every read
// checked against its end: a directory or value past it is not there.
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <optional>

namespace qm {

class TiffBytes {
public:
    static constexpr quint16 kShort = 3;
    static constexpr qsizetype kEntryBytes = 12;


    explicit TiffBytes(const QByteArray& bytes) : bytes_(bytes), big_(bytes.startsWith("MM")) {}

    bool valid() const
    {
        return bytes_.startsWith(QByteArray("II*\0", 4)) || bytes_.startsWith(QByteArray("MM\0*", 4));
    }
    quint32 firstDirectory() const { return u32(4).value_or(0); }

    // The entry of that tag in the directory at offset; its offset in the bytes.
    std::optional<qsizetype> entry(quint32 directory, quint16 tag) const
    {
        const std::optional<quint16> count = u16(directory);
        if (directory < 8 || !count) return std::nullopt;
        for (qsizetype at = qsizetype(directory) + 2, i = 0; i < *count; ++i, at += kEntryBytes) {
            if (!u32(at + 8)) return std::nullopt;  // the entry runs past the end
            if (*u16(at) == tag) return at;
        }
        return std::nullopt;
    }
    // The offset of the directory after the one at offset; 0 for none.
    std::optional<quint32> nextDirectory(quint32 directory) const
    {
        const std::optional<quint16> count = u16(directory);
        return count ? u32(qsizetype(directory) + 2 + *count * kEntryBytes) : std::nullopt;
    }
    // A SHORT's value, or a LONG's (an offset), as the entry holds it.
    std::optional<quint32> value(qsizetype entry) const
    {
        return *u16(entry + 2) == kShort ? std::optional<quint32>(*u16(entry + 8)) : u32(entry + 8);
    }
    // The first bytes of a value held in the entry itself (at most four).
    QByteArray inlineBytes(qsizetype entry, qsizetype length) const { return bytes_.mid(entry + 8, length); }

private:
    std::optional<quint16> u16(qsizetype at) const
    {
        if (at < 0 || at > bytes_.size() - 2) return std::nullopt;
        const char* p = bytes_.constData() + at;
        return big_ ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    }
    std::optional<quint32> u32(qsizetype at) const
    {
        if (at < 0 || at > bytes_.size() - 4) return std::nullopt;
        const char* p = bytes_.constData() + at;
        return big_ ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }

    const QByteArray& bytes_;
    bool big_;
};

}  // namespace qm

/*
 * Finds an image item's properties by walking the boxes of a HEIF file held in memory. From the
 * first top-level meta box it goes down to the property list and the table that assigns properties
 * to items, then reads the chroma layout from the item's codec configuration and notes
 * transformations. An item without a configuration borrows the file's first one that is not
 * monochrome. Lengths are checked against the enclosing box before bytes are read, and broken data
 * ends the walk with what was found so far.
 */
#include "decoder/heif/item_properties.h"

#include <QtEndian>

#include <optional>
#include <vector>

namespace qm {

namespace {

// A box's payload within its parent's bytes.
struct Box {
    QByteArray type;
    // Offsets from the start of the file, not of the parent; begin lies after the header.
    qsizetype begin = 0, end = 0;
};

// Lists the direct children and stops at the first box that does not fit, keeping those before it.
std::vector<Box> boxesIn(const QByteArray& file, qsizetype begin, qsizetype end)
{
    std::vector<Box> boxes;
    for (qsizetype at = begin; end - at >= 8;) {
        quint64 size = qFromBigEndian<quint32>(file.constData() + at);
        qsizetype header = 8;
        // A size of 1 means a 64-bit size follows the type; a size of 0 means the box runs to the
        // end of its parent.
        if (size == 1) {
            if (end - at < 16) break;
            size = qFromBigEndian<quint64>(file.constData() + at + 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(end - at);
        }
        // A size below the header's would stall the loop or send it backwards, and one past the
        // end would read outside the parent.
        if (size < quint64(header) || size > quint64(end - at)) break;
        boxes.push_back({file.mid(at + 4, 4), at + header, at + qsizetype(size)});
        at += qsizetype(size);
    }
    return boxes;
}

// The first child of that type. skip passes over bytes ahead of the children, such as a full box's
// version and flags.
std::optional<Box> child(const QByteArray& file, const Box& parent, const char* type, qsizetype skip = 0)
{
    if (parent.end - parent.begin < skip) return std::nullopt;
    for (const Box& box : boxesIn(file, parent.begin + skip, parent.end))
        if (box.type == type) return box;
    return std::nullopt;
}

heif_chroma chromaOf(const QByteArray& file, const Box& config)
{
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData()) + config.begin;
    const qsizetype size = config.end - config.begin;
    if (config.type == "hvcC" && size > 16) {
        constexpr heif_chroma kByIdc[] = {heif_chroma_monochrome, heif_chroma_420, heif_chroma_422, heif_chroma_444};
        // The low two bits hold the chroma format, and the mask keeps the index within the four
        // entries.
        return kByIdc[bytes[16] & 3];
    }
    if (config.type == "av1C" && size > 2) {
        if (bytes[2] & 0x10) return heif_chroma_monochrome;
        // A third byte of 0x0C sets both flags and gives 4:2:0, 0x08 gives 4:2:2 and 0x00 gives
        // 4:4:4.
        const bool halfWide = bytes[2] & 0x08, halfHigh = bytes[2] & 0x04;
        return halfWide ? (halfHigh ? heif_chroma_420 : heif_chroma_422) : heif_chroma_444;
    }
    return heif_chroma_undefined;
}

// The 1-based indexes of the properties ipma gives the item.
std::vector<int> propertiesOf(const QByteArray& file, const Box& ipma, heif_item_id item)
{
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    qsizetype at = ipma.begin;
    if (ipma.end - at < 8) return {};
    const int version = bytes[at];
    const bool wideIndex = bytes[at + 3] & 1;
    const quint32 entries = qFromBigEndian<quint32>(bytes + at + 4);
    at += 8;
    // The count comes from the file, but each entry takes at least three bytes, so the length
    // checks end the loop however large it is.
    for (quint32 e = 0; e < entries; ++e) {
        const qsizetype idBytes = version < 1 ? 2 : 4;
        if (ipma.end - at < idBytes + 1) return {};
        const quint32 id = idBytes == 2 ? qFromBigEndian<quint16>(bytes + at) : qFromBigEndian<quint32>(bytes + at);
        const int count = bytes[at + idBytes];
        at += idBytes + 1;
        const qsizetype indexBytes = wideIndex ? 2 : 1;
        if (ipma.end - at < count * indexBytes) return {};
        std::vector<int> indexes;
        // The top bit is a flag and not part of the index, so it is masked off: a one-byte 0x83 is
        // index 3.
        for (int i = 0; i < count; ++i, at += indexBytes)
            indexes.push_back(wideIndex ? qFromBigEndian<quint16>(bytes + at) & 0x7fff : bytes[at] & 0x7f);
        if (id == item) return indexes;
    }
    return {};
}

}  // namespace

ItemProperties itemProperties(const QByteArray& file, heif_item_id item)
{
    ItemProperties found;
    for (const Box& meta : boxesIn(file, 0, file.size())) {
        if (meta.type != "meta") continue;
        const std::optional<Box> iprp = child(file, meta, "iprp", 4);  // meta is a full box
        const std::optional<Box> ipco = iprp ? child(file, *iprp, "ipco") : std::nullopt;
        const std::optional<Box> ipma = iprp ? child(file, *iprp, "ipma") : std::nullopt;
        if (!ipco || !ipma) return found;
        const std::vector<Box> properties = boxesIn(file, ipco->begin, ipco->end);
        for (const int index : propertiesOf(file, *ipma, item)) {
            // Indexes start at 1; 0 stands for no property, and one past the list is skipped.
            if (index < 1 || size_t(index) > properties.size()) continue;
            const Box& property = properties[size_t(index - 1)];
            if (property.type == "irot" || property.type == "imir" || property.type == "clap") found.transformed = true;
            const heif_chroma chroma = chromaOf(file, property);
            // The first configuration counts. The assignment replaces the whole struct, so the
            // transformed flag seen so far is carried over, and later properties can still set it.
            if (chroma != heif_chroma_undefined && !found.codedAlone) {
                found = {chroma, property.type == "av1C", true, found.transformed};
            }
        }
        // Runs only for an item with no readable configuration of its own. codedAlone stays false,
        // so callers can tell a borrowed layout from the item's own.
        for (size_t i = 0; !found.codedAlone && i < properties.size(); ++i) {
            const heif_chroma chroma = chromaOf(file, properties[i]);
            if (chroma != heif_chroma_undefined && chroma != heif_chroma_monochrome) {
                found.chroma = chroma;
                found.av1 = properties[i].type == "av1C";
                break;
            }
        }
        return found;
    }
    return found;
}

}  // namespace qm

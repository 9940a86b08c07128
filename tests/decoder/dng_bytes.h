// The smallest DNG that LibRaw takes for a camera RAW file, laid out as cameras
// do: a first directory with an 8 x 8 grey thumbnail (and the orientation), a
// sub-directory with a 32 x 32 16-bit Bayer mosaic, and a second directory with
// the large JPEG preview. A TIFF reader sees only the thumbnail. The first
// directory may point to an EXIF directory naming a colour space, and that to an
// interoperability directory, as cameras write them.
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <vector>

namespace qm::test {

// EXIF ColorSpace (1 sRGB, 0xFFFF uncalibrated; 0: no tag) and the
// interoperability index ("R98", "R03"; empty: no interoperability directory).
struct DngExif {
    quint16 colourSpace = 0;
    QByteArray interop;

    bool present() const { return colourSpace != 0 || !interop.isEmpty(); }
};

class DngBytes {
public:
    // preview: the JPEG's bytes; width and height: its size as its directory states it.
    static QByteArray with(const QByteArray& preview, int width, int height, int orientation = 1,
                           const DngExif& exif = {})
    {
        constexpr int kMosaic = 32, kThumbnail = 8;
        constexpr int kFirst = 8;
        std::vector<Entry> first = {
            {254, kLong, 1, 1},  // NewSubFileType: a reduced-resolution picture
            {256, kLong, 1, kThumbnail},
            {257, kLong, 1, kThumbnail},
            {258, kShort, 1, 8},
            {259, kShort, 1, 1},
            {262, kShort, 1, 2},  // RGB
            {271, kAscii, 4, fourCc("Qm\0\0")},
            {273, kLong, 1, 0},  // strip offset: patched below
            {274, kShort, 1, quint32(orientation)},
            {277, kShort, 1, 3},
            {278, kLong, 1, kThumbnail},
            {279, kLong, 1, kThumbnail * kThumbnail * 3},
            {330, kLong, 1, 0},                       // SubIFDs: patched below
            {50706, kByte, 4, fourCc("\1\4\0\0")},   // DNGVersion 1.4
        };
        std::vector<Entry> exifEntries;
        if (exif.colourSpace != 0) exifEntries.push_back({0xA001, kShort, 1, exif.colourSpace});
        if (!exif.interop.isEmpty()) exifEntries.push_back({0xA005, kLong, 1, 0});  // patched below
        const std::vector<Entry> interop = {{0x0001, kAscii, 4, fourCc(exif.interop.leftJustified(4, '\0', true).constData())}};
        if (exif.present()) first.insert(first.end() - 1, {34665, kLong, 1, 0});  // ExifIFD: patched below
        const std::vector<Entry> mosaic = {
            {254, kLong, 1, 0},
            {256, kLong, 1, kMosaic},
            {257, kLong, 1, kMosaic},
            {258, kShort, 1, 16},
            {259, kShort, 1, 1},
            {262, kShort, 1, 32803},  // CFA
            {273, kLong, 1, 0},       // patched below
            {277, kShort, 1, 1},
            {278, kLong, 1, kMosaic},
            {279, kLong, 1, kMosaic * kMosaic * 2},
            {33421, kShort, 2, 2 | (2u << 16)},       // CFARepeatPatternDim 2 x 2
            {33422, kByte, 4, fourCc("\0\1\1\2")},    // RGGB
        };
        const std::vector<Entry> large = {
            {254, kLong, 1, 1},
            {256, kLong, 1, quint32(width)},
            {257, kLong, 1, quint32(height)},
            {258, kShort, 1, 8},
            {259, kShort, 1, 7},  // JPEG
            {262, kShort, 1, 6},  // YCbCr
            {273, kLong, 1, 0},   // patched below
            {277, kShort, 1, 3},
            {278, kLong, 1, quint32(height)},
            {279, kLong, 1, quint32(preview.size())},
        };
        const int mosaicDirectory = kFirst + directorySize(first);
        const int previewDirectory = mosaicDirectory + directorySize(mosaic);
        const int exifDirectory = previewDirectory + directorySize(large);
        const int interopDirectory = exifDirectory + (exif.present() ? directorySize(exifEntries) : 0);
        const int thumbnailAt = interopDirectory + (exif.interop.isEmpty() ? 0 : directorySize(interop));
        const int previewAt = thumbnailAt + kThumbnail * kThumbnail * 3;
        const int mosaicAt = previewAt + int(preview.size());
        QByteArray out("II*\0", 4);
        put32(out, kFirst);
        out += directory(first,
                         {{273, quint32(thumbnailAt)}, {330, quint32(mosaicDirectory)}, {34665, quint32(exifDirectory)}},
                         previewDirectory);
        out += directory(mosaic, {{273, quint32(mosaicAt)}}, 0);
        out += directory(large, {{273, quint32(previewAt)}}, 0);
        if (exif.present()) out += directory(exifEntries, {{0xA005, quint32(interopDirectory)}}, 0);
        if (!exif.interop.isEmpty()) out += directory(interop, {}, 0);
        out += QByteArray(qsizetype(kThumbnail) * kThumbnail * 3, char(0x80));  // a grey thumbnail, unlike any preview
        out += preview;
        for (int i = 0; i < kMosaic * kMosaic; ++i) put16(out, quint16(i * 37 % 4096));
        return out;
    }

private:
    enum Type : quint16 { kByte = 1, kAscii = 2, kShort = 3, kLong = 4 };
    struct Entry {
        quint16 tag;
        Type type;
        quint32 count;
        quint32 value;  // the value itself: every value here fits the entry's four bytes
    };
    struct Patch {
        quint16 tag;
        quint32 value;
    };

    static quint32 fourCc(const char* bytes) { return qFromLittleEndian<quint32>(bytes); }
    static int directorySize(const std::vector<Entry>& entries) { return 2 + int(entries.size()) * 12 + 4; }
    static void put16(QByteArray& out, quint16 v)
    {
        out += char(v & 0xFF);
        out += char(v >> 8);
    }
    static void put32(QByteArray& out, quint32 v)
    {
        put16(out, quint16(v & 0xFFFF));
        put16(out, quint16(v >> 16));
    }
    static QByteArray directory(const std::vector<Entry>& entries, const std::vector<Patch>& patches, int next)
    {
        QByteArray out;
        put16(out, quint16(entries.size()));
        for (Entry e : entries) {
            for (const Patch& p : patches)
                if (p.tag == e.tag) e.value = p.value;
            put16(out, e.tag);
            put16(out, e.type);
            put32(out, e.count);
            if (e.type == kShort && e.count == 1) {
                put16(out, quint16(e.value));
                put16(out, 0);
            } else {
                put32(out, e.value);
            }
        }
        put32(out, quint32(next));
        return out;
    }
};

}  // namespace qm::test

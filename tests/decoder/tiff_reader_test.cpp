// The one TIFF reader of the camera check, the EXIF colour space and the ICC
// reader: the same directory found in classic and BigTIFF, either byte order,
// from bytes it keeps (even a temporary's) and from a device; entries, values
// and directories past the end are not there.
#include "decoder/tiff_reader.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qm::test {
namespace {

constexpr quint16 kTagA = 0x0100, kTagB = 0x8769, kTagC = 0x0001, kTagMissing = 0x0200;
constexpr quint16 kLong8 = 16;

struct Layout {
    const char* name;
    bool bigEndian, bigTiff;
};

class Tiff {
public:
    explicit Tiff(const Layout& l) : l_(l) {}

    // A header, then one directory at 32 with three entries (a SHORT, a LONG,
    // a LONG8 in BigTIFF or an ASCII "R03" in classic), then 8 trailing bytes.
    QByteArray bytes() const
    {
        QByteArray b = QByteArray(l_.bigEndian ? "MM" : "II");
        put(&b, 2, l_.bigTiff ? 43 : 42);
        if (l_.bigTiff) {
            put(&b, 2, 8);
            put(&b, 2, 0);
            put(&b, 8, kDirectory);
        } else {
            put(&b, 4, kDirectory);
        }
        b.resize(kDirectory, '\0');
        put(&b, l_.bigTiff ? 8 : 2, 3);
        entry(&b, kTagA, 3, 1, 0xBEEF);
        entry(&b, kTagB, 4, 1, 0x12345678);
        if (l_.bigTiff) {
            entry(&b, kTagC, kLong8, 1, 0x0123456789ABCDEF);
        } else {
            entry(&b, kTagC, 2, 4, 0);
            b.replace(b.size() - 4, 3, "R03");
        }
        return b + QByteArray(8, 'x');
    }
    static constexpr quint64 kDirectory = 32;
    qsizetype entryBytes() const { return l_.bigTiff ? 20 : 12; }
    qsizetype firstEntry() const { return qsizetype(kDirectory) + (l_.bigTiff ? 8 : 2); }

private:
    void put(QByteArray* b, int bytes, quint64 value) const
    {
        for (int i = 0; i < bytes; ++i) b->append(char(value >> 8 * (l_.bigEndian ? bytes - 1 - i : i)));
    }
    void entry(QByteArray* b, quint16 tag, quint16 type, quint64 count, quint64 value) const
    {
        const int word = l_.bigTiff ? 8 : 4;
        put(b, 2, tag);
        put(b, 2, type);
        put(b, word, count);
        // A SHORT is held in the field's first bytes, as the file's order puts it.
        if (type == 3) {
            put(b, 2, value);
            put(b, word - 2, 0);
        } else {
            put(b, type == 4 ? 4 : word, value);
            if (type == 4) put(b, word - 4, 0);
        }
    }
    Layout l_;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class TiffLayouts : public ::testing::TestWithParam<Layout> {};

// Both ways in: bytes given as a temporary, and a device read in place after a prefix.
std::vector<std::unique_ptr<TiffReader>> readers(const QByteArray& file, QBuffer* device)
{
    std::vector<std::unique_ptr<TiffReader>> both;
    both.push_back(std::make_unique<TiffReader>(QByteArray(file)));  // the temporary ends here
    device->setData("prefix" + file);
    device->open(QIODevice::ReadOnly);
    both.push_back(std::make_unique<TiffReader>(device, 6));
    return both;
}

TEST_P(TiffLayouts, FindEntriesAndTheirValues)
{
    const Tiff tiff(GetParam());
    QBuffer device;
    for (const auto& reader : readers(tiff.bytes(), &device)) {
        ASSERT_TRUE(reader->valid());
        EXPECT_EQ(reader->bigTiff(), GetParam().bigTiff);
        EXPECT_EQ(reader->firstDirectory(), Tiff::kDirectory);
        EXPECT_EQ(reader->entryCount(Tiff::kDirectory), 3u);
        const std::optional<TiffEntry> a = reader->entry(Tiff::kDirectory, kTagA);
        const std::optional<TiffEntry> b = reader->entry(Tiff::kDirectory, kTagB);
        const std::optional<TiffEntry> c = reader->entry(Tiff::kDirectory, kTagC);
        ASSERT_TRUE(a && b && c);
        EXPECT_EQ(reader->value(*a), 0xBEEFu);
        EXPECT_EQ(reader->value(*b), 0x12345678u);
        if (GetParam().bigTiff) EXPECT_EQ(reader->value(*c), 0x0123456789ABCDEFu);
        else EXPECT_TRUE(c->field.startsWith("R03"));
        EXPECT_EQ(c->count, GetParam().bigTiff ? 1u : 4u);
        EXPECT_FALSE(reader->entry(Tiff::kDirectory, kTagMissing));
        EXPECT_EQ(reader->bytes(0, 2), GetParam().bigEndian ? "MM" : "II");
    }
}

TEST_P(TiffLayouts, NothingPastTheEndOrInsideTheHeader)
{
    const Tiff tiff(GetParam());
    const QByteArray file = tiff.bytes();
    const qsizetype afterB = tiff.firstEntry() + 2 * tiff.entryBytes();
    QBuffer device;
    for (const auto& reader : readers(file.left(afterB + tiff.entryBytes() - 1), &device)) {
        EXPECT_TRUE(reader->entry(Tiff::kDirectory, kTagB)) << "the entries before the cut";
        EXPECT_FALSE(reader->entry(Tiff::kDirectory, kTagC)) << "an entry cut short";
        EXPECT_FALSE(reader->entry(quint64(afterB), kTagA)) << "a directory whose count is cut";
        EXPECT_FALSE(reader->entry(0xFFFFFFFFFFFFFFF0u, kTagA)) << "a directory far past the end";
        EXPECT_FALSE(reader->entry(4, kTagA)) << "a directory inside the header";
        EXPECT_TRUE(reader->bytes(quint64(afterB), quint64(tiff.entryBytes())).isEmpty()) << "one byte past the end";
        EXPECT_EQ(reader->bytes(quint64(afterB), quint64(tiff.entryBytes()) - 1).size(), tiff.entryBytes() - 1);
        EXPECT_TRUE(reader->bytes(2, 0xFFFFFFFFFFFFFFFFu).isEmpty());
    }
    QBuffer cut;
    for (const QByteArray& header : {file.left(7), file.left(GetParam().bigTiff ? 15 : 0), QByteArray("IM*\0", 4)})
        for (const auto& reader : readers(header, &cut)) EXPECT_FALSE(reader->valid()) << header.size();
}

INSTANTIATE_TEST_SUITE_P(TiffReader, TiffLayouts,
                         ::testing::Values(Layout{"classic_little", false, false}, Layout{"classic_big", true, false},
                                           Layout{"bigtiff_little", false, true}, Layout{"bigtiff_big", true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test

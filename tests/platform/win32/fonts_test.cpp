// Font handles through LOGFONTA: what GetObjectA writes (and only that), what
// CreateFontIndirectA makes of it, and DeleteObject refusing 0.
#include "platform/core/handles.h"
#include "platform/win32/gdi.h"

#include <QFont>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace qm::test {
namespace {

// Fonts go into the handle table with handles::addFont and come back out as LOGFONTA records
// through GetObjectA, and the fields are compared with what the QFont was given. readFont does the
// reading for most fields and fills its buffer with this sentinel first, so a byte that was never
// written, or one written out of range, can be told apart. The bold-copy test also goes the other
// way, from a record through CreateFontIndirectA to a new QFont. The table outlives a single test,
// so handles are removed at the end of the test that added them.
constexpr unsigned char kSentinel = 0xAB;

// If GetObjectA writes nothing, the returned fields hold sentinel bytes (lfItalic would be 0xAB),
// so a failed read cannot pass for a plausible font.
LOGFONTA readFont(HFONT font, int* written = nullptr)
{
    // The program passes a 61-byte record: one byte more than a LOGFONTA.
    std::array<unsigned char, 61> buffer;
    buffer.fill(kSentinel);
    const int n = GetObjectA(font, static_cast<int>(buffer.size()), buffer.data());
    if (written) *written = n;
    EXPECT_EQ(buffer[60], kSentinel) << "wrote past the LOGFONTA";
    LOGFONTA record;
    std::memcpy(&record, buffer.data(), sizeof record);
    return record;
}

TEST(Fonts, GetObjectDescribesTheFont)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    const HFONT handle = handles::addFont(font);
    int written = 0;
    const LOGFONTA record = readFont(handle, &written);
    EXPECT_EQ(written, 60);
    // A negative lfHeight is the height of the characters without the internal leading, which is
    // what a QFont pixel size means; a positive one would be the cell height.
    EXPECT_EQ(record.lfHeight, -13);
    EXPECT_EQ(record.lfWeight, FW_BOLD);
    EXPECT_EQ(record.lfItalic, 1);
    EXPECT_EQ(record.lfUnderline, 0);
    EXPECT_STREQ(record.lfFaceName, "DejaVu Sans");
    handles::removeFont(handle);
}

TEST(Fonts, PointSizesBecomePixelsAt96Dpi)
{
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    const HFONT handle = handles::addFont(font);
    // 9 points * 96 / 72 = 12 pixels. This font has no pixel size of its own, so the height has to
    // be computed.
    EXPECT_EQ(readFont(handle).lfHeight, -12);
    EXPECT_EQ(readFont(handle).lfWeight, FW_NORMAL);
    handles::removeFont(handle);
}

TEST(Fonts, ShortBufferGetsOnlyItsSize)
{
    const HFONT handle = handles::addFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // Four bytes longer than the size passed below, so bytes 20 to 23 act as a guard. The first 20
    // bytes are the five 4-byte fields lfHeight to lfWeight.
    std::array<unsigned char, 24> buffer;
    buffer.fill(kSentinel);
    EXPECT_EQ(GetObjectA(handle, 20, buffer.data()), 20);
    EXPECT_EQ(buffer[20], kSentinel);
    EXPECT_EQ(GetObjectA(handle, 0, buffer.data()), 0);
    handles::removeFont(handle);
}

TEST(Fonts, UnknownHandleFails)
{
    std::array<unsigned char, 61> buffer{};
    EXPECT_EQ(GetObjectA(0, 61, buffer.data()), 0);
    EXPECT_EQ(GetObjectA(0x7FFFFFF0, 61, buffer.data()), 0);
}

TEST(Fonts, BoldCopyOfAFontAsTheStartUpMakesIt)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const HFONT original = handles::addFont(font);
    LOGFONTA record = readFont(original);
    record.lfWeight = FW_BOLD;
    const HFONT bold = CreateFontIndirectA(&record);
    ASSERT_NE(bold, 0);
    EXPECT_NE(bold, original);
    const QFont* made = handles::font(bold);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(made->pixelSize(), 11);
    EXPECT_EQ(made->weight(), QFont::Bold);
    EXPECT_FALSE(made->italic());
    const LOGFONTA again = readFont(bold);
    // memcmp covers all 60 bytes, including those of lfFaceName behind its terminating NUL, so
    // these must come back unchanged too.
    EXPECT_EQ(std::memcmp(&again, &record, sizeof record), 0) << "the description survives a round trip";
    EXPECT_EQ(handles::font(original)->weight(), QFont::Normal) << "the original is left alone";
    handles::removeFont(original);
    handles::removeFont(bold);
}

TEST(Fonts, DeleteObjectRefusesZeroAndRemovesFontsOnce)
{
    const HFONT font = handles::addFont(QFont());
    EXPECT_EQ(DeleteObject(0), 0);
    EXPECT_NE(handles::font(font), nullptr);
    EXPECT_EQ(DeleteObject(font), 1);
    EXPECT_EQ(handles::font(font), nullptr);
    // The first call already took the handle out of the table, so the second finds nothing to
    // delete.
    EXPECT_EQ(DeleteObject(font), 0);
}

}  // namespace
}  // namespace qm::test

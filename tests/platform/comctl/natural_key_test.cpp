/*
 * Checks the sort keys made from texts against one table of text pairs, each with the expected
 * sign. Every pair runs through two tests: one compares the full keys in both directions, the
 * other compares their 16-byte prefixes, which may leave a pair undecided, and checks that a
 * prefix made directly from the text equals the one taken from the full key. A new row therefore
 * covers both ways of comparing.
 */
#include "platform/comctl/natural_key.h"

#include <gtest/gtest.h>

#include <tuple>

namespace qm {
namespace {

struct KeyCase {
    const char* name;
    const char16_t* a;
    const char16_t* b;
    // -1 when a comes first, 0 when the keys are equal, 1 when b comes first.
    int sign;  // of comparing a with b
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class NaturalKeyOrder : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NaturalKeyOrder, ComparesAsExpected)
{
    const KeyCase& c = GetParam();
    const int got =
        CompareNaturalKeys(NaturalKey(QString::fromUtf16(c.a)), NaturalKey(QString::fromUtf16(c.b)));
    // Only the sign of the result counts, so it is reduced to -1, 0 or 1: a result of -5 gives 0 -
    // 1 = -1.
    EXPECT_EQ((got > 0) - (got < 0), c.sign);
    // Swapping the two texts must turn the sign around, or a sort using this comparison would have
    // no consistent order.
    const int back =
        CompareNaturalKeys(NaturalKey(QString::fromUtf16(c.b)), NaturalKey(QString::fromUtf16(c.a)));
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
}

// Where the 16-byte prefixes settle a comparison, they agree with the keys.
TEST_P(NaturalKeyOrder, PrefixesAgreeOrDefer)
{
    const KeyCase& c = GetParam();
    const QByteArray a = NaturalKey(QString::fromUtf16(c.a)), b = NaturalKey(QString::fromUtf16(c.b));
    bool settled = false;
    // An undecided comparison returns 0 and leaves settled false, which tells the caller to
    // compare the full keys.
    const int got = KeyPrefix(a).compare(KeyPrefix(b), settled);
    if (settled)
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
    else
        EXPECT_EQ(got, 0);
    // The prefix made straight from the text is the key's, and the whole key
    // comes with it only when the prefix does not hold it.
    QByteArray longKey = "stale";
    // longKey starts with old content to show that the call empties it when the key fits the
    // prefix.
    const KeyPrefix direct = NaturalKeyPrefix(QString::fromUtf16(c.a), longKey);
    const KeyPrefix whole(a);
    EXPECT_EQ(std::tie(direct.high, direct.low, direct.length), std::tie(whole.high, whole.low, whole.length));
    // The limit is inclusive: a key of 16 bytes fits the prefix, one of 17 is handed out whole.
    EXPECT_EQ(longKey, a.size() > 16 ? a : QByteArray());
    if (a.size() <= 16 || b.size() <= 16) {
        EXPECT_TRUE(settled) << "a short key needs no second look, so it need not be kept";
    }
}

// The digits in long_numbers, 20 against 21 of them, do not fit a 64-bit integer, so they cannot
// be compared by converting them to one.
INSTANTIATE_TEST_SUITE_P(
    Cases, NaturalKeyOrder,
    ::testing::Values(
        KeyCase{"shorter_number_first", u"img2.jpg", u"img10.jpg", -1},
        KeyCase{"equal_length_by_digits", u"img19", u"img20", -1},
        KeyCase{"case_folded", u"FOTO.JPG", u"foto.jpg", 0}, KeyCase{"leading_zeros_fold", u"a007", u"a7", 0},
        KeyCase{"prefix_first", u"a", u"a1", -1}, KeyCase{"digits_before_letters", u"a1", u"ab", -1},
        KeyCase{"dot_before_digits", u"file.jpg", u"file1.jpg", -1},
        KeyCase{"number_then_text", u"2b", u"10a", -1},
        KeyCase{"long_numbers", u"x99999999999999999999", u"x100000000000000000000", -1},
        KeyCase{"accented_after_ascii", u"zeta", u"\u00e9te", -1},
        KeyCase{"accented_case_folded", u"\u00c9TE", u"\u00e9te", 0}, KeyCase{"empty_first", u"", u"0", -1},
        KeyCase{"escaped_byte_after_text", u"a\xdc80", u"a\u00ff", 1},
        KeyCase{"long_names_differ_late", u"holiday photos 2023 - 9.jpg", u"holiday photos 2023 - 10.jpg",
                -1},
        KeyCase{"long_names_equal", u"Holiday Photos 2023.jpg", u"holiday photos 2023.jpg", 0},
        KeyCase{"zero_runs_then_more", u"a0", u"a0\u0001", -1}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm

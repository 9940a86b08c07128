// Windows wildcard matching on name bytes.
#include "platform/win32/kernel.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Each row gives a pattern, a file name as raw bytes and whether WildcardMatch should accept the
// pair; the row's name becomes the name of its test. A single parameterised test runs through the
// table, so a new rule needs only a new row.
struct WildcardCase {
    const char* name;
    const char* pattern;
    const char* fileName;
    bool matches;
};
// Keeps GoogleTest from printing the struct as raw bytes.
void PrintTo(const WildcardCase& c, std::ostream* os) { *os << c.name; }

class Wildcard : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcard, Matches)
{
    const WildcardCase& c = GetParam();
    EXPECT_EQ(WildcardMatch(c.pattern, c.fileName), c.matches) << c.pattern << " on " << c.fileName;
}

// A trailing ".*" also matches a name that ends before the dot, so "*.*" takes README and "a.*"
// takes "a", but not "ab". Case is folded for ASCII letters only: \xC3\x93 and \xC3\xB3 are the
// two cases of one letter and stay different. A question mark takes one whole character, here the
// two bytes \xC3\xA9. For "*ab" on "aab" the star first takes nothing, the b then fails on the
// second a, and the match succeeds once the star has taken one a.
INSTANTIATE_TEST_SUITE_P(
    Table, Wildcard,
    ::testing::Values(
        WildcardCase{"star_dot_star_on_a_dotted_name", "*.*", "foto.jpg", true},
        WildcardCase{"star_dot_star_on_a_name_without_dot", "*.*", "README", true},
        WildcardCase{"star_dot_star_on_dot", "*.*", ".", true},
        WildcardCase{"star_dot_star_on_dotdot", "*.*", "..", true},
        WildcardCase{"star_alone", "*", "anything at all", true},
        WildcardCase{"extension", "*.jpg", "a.jpg", true},
        WildcardCase{"upper_case_extension", "*.jpg", "A.JPG", true},
        WildcardCase{"upper_case_pattern", "*.JPG", "foto.jpg", true},
        WildcardCase{"mixed_case", "*.Jpg", "x.jPG", true},
        WildcardCase{"longer_extension", "*.jpg", "a.jpeg", false},
        WildcardCase{"extension_not_last", "*.jpg", "a.jpg.txt", false},
        WildcardCase{"extension_without_dot", "*.jpg", "jpg", false},
        WildcardCase{"dot_is_no_picture", "*.jpg", ".", false},
        WildcardCase{"dotdot_is_no_picture", "*.jpg", "..", false},
        WildcardCase{"dotted_prefix_needs_its_dot", "a.*", "ab", false},
        WildcardCase{"dotted_prefix_without_extension", "a.*", "a", true},
        WildcardCase{"question_one_character", "?.gif", "a.gif", true},
        WildcardCase{"question_not_zero", "?.gif", ".gif", false},
        WildcardCase{"question_not_two", "?.gif", "ab.gif", false},
        WildcardCase{"question_one_utf8_character", "?.gif", "\xC3\xA9.gif", true},
        WildcardCase{"stars_in_the_middle", "a*b*c", "aXXbYYc", true},
        WildcardCase{"star_backtracks", "*ab", "aab", true},
        WildcardCase{"star_then_missing_tail", "*ab", "aba", false},
        WildcardCase{"exact_name", "Foto.jpg", "foto.JPG", true},
        WildcardCase{"non_ascii_exact", "fot\xC3\xB3*", "fot\xC3\xB3.jpg", true},
        WildcardCase{"non_ascii_case_is_not_folded", "FOT\xC3\x93*", "fot\xC3\xB3.jpg", false},
        WildcardCase{"not_utf8_name", "*.jpg", "\xF3\xFF.jpg", true},
        WildcardCase{"empty_pattern", "", "a", false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test

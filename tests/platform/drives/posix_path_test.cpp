// Windows paths to POSIX paths on real folders: separators, case-insensitive
// resolution and its tie, and names that are not valid UTF-8.
#include "platform/core/ansi.h"
#include "platform/core/code_points.h"
#include "platform/drives/drives.h"
#include "platform/drives/name_origin.h"
#include "platform/drives/windows_names.h"
#include "support/drive_table.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace qm::test {
namespace {

struct PathCase {
    const char* name;
    const char* windows;
    const char* posix;  // relative to the drive root; "" is the root itself
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class WindowsToPosix : public ::testing::TestWithParam<PathCase> {
protected:
    static Sandbox& c()
    {
        // Tie and tIE differ only in case: asked for as "TIE", the byte-wise
        // smallest ("Tie") wins; asked for exactly, the exact one.
        static Sandbox box{"Fotos/Playa.JPG", "Tie/", "tIE/", "sub/a.txt", "dos.jpg", "DOS.JPG"};
        return box;
    }
};

TEST_P(WindowsToPosix, ReachesTheFolder)
{
    DriveTable table("C=" + c().root());
    const PathCase& p = GetParam();
    const QByteArray expected = *p.posix ? c().path(p.posix) : c().root();
    EXPECT_EQ(drives::toPosix(QString::fromUtf8(p.windows)), std::optional<QByteArray>(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WindowsToPosix,
    ::testing::Values(PathCase{"root", "C:\\", ""}, PathCase{"doubled_root", "C:\\\\", ""},
                      PathCase{"bare_drive", "c:", ""},
                      PathCase{"single_separator", "C:\\sub\\a.txt", "sub/a.txt"},
                      PathCase{"doubled_separator", "C:\\\\sub\\a.txt", "sub/a.txt"},
                      PathCase{"trailing_separator", "C:\\sub\\", "sub"},
                      PathCase{"forward_slashes", "C:/sub/a.txt", "sub/a.txt"},
                      PathCase{"dot_and_dotdot", "C:\\sub\\.\\..\\..\\sub", "sub"},
                      PathCase{"lower_cased_as_the_list_shows", "C:\\fotos\\playa.jpg", "Fotos/Playa.JPG"},
                      PathCase{"exact_wins_over_case", "C:\\DOS.JPG", "DOS.JPG"},
                      PathCase{"exact_wins_lower", "C:\\dos.jpg", "dos.jpg"},
                      PathCase{"exact_of_the_later_name", "C:\\tIE", "tIE"},
                      PathCase{"tie_takes_bytewise_smallest", "C:\\TIE", "Tie"},
                      PathCase{"missing_kept_as_given", "C:\\Nope\\Fotos", "Nope/Fotos"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(NonUtf8Name, FoundExactlyAndCaseInsensitively)
{
    const QByteArray latin1 = "Fot\xF3.JPG";  // "Fotó" in Latin-1: not valid UTF-8
    Sandbox c;
    c.add(latin1);
    DriveTable table("C=" + c.root());
    const QString asListed = FromAnsi(latin1);
    EXPECT_EQ(drives::toPosix(QStringLiteral("C:\\") + asListed), c.path(latin1));
    EXPECT_EQ(drives::toPosix(QStringLiteral("C:\\\\") + LowerCodePoints(asListed)), c.path(latin1));
    // Another undecodable byte is another name, not a case variant of this one.
    EXPECT_NE(drives::toPosix(QStringLiteral("C:\\") + FromAnsi("fot\xF4.jpg")), c.path(latin1));
    EXPECT_EQ(drives::toWindows(c.path(latin1)), QStringLiteral("C:\\") + asListed);
    ::unlink(c.path(latin1).constData());  // QTemporaryDir cannot remove what QDir cannot name
}

TEST(UnicodeName, MatchesByCaseFolding)
{
    Sandbox c({"ÁRBOL/"});
    DriveTable table("C=" + c.root());
    EXPECT_EQ(drives::toPosix(QStringLiteral("C:\\\u00E1rbol")), c.path("ÁRBOL"));
}

// Characters a Windows path cannot hold are U+F000 plus the character in the
// Windows name, so the name stays one component and maps back to its bytes.
struct MappedCase {
    const char* name;
    const char* onDisk;
    const char16_t* windows;  // below "C:\"
};
void PrintTo(const MappedCase& c, std::ostream* os) { *os << c.name; }

class MappedNames : public ::testing::TestWithParam<MappedCase> {};

TEST_P(MappedNames, MapBothWays)
{
    const MappedCase& m = GetParam();
    Sandbox c{"..\\decoy.jpg", "a\\b.jpg", "dos:puntos.JPG", "tab\tname", "lit\xEF\x81\x9Cx", "a\"b\"<>|*?"};
    c.add("decoy.jpg");
    DriveTable table("C=" + c.root());
    const QString windows = QStringLiteral("C:\\") + QString::fromUtf16(m.windows);
    EXPECT_EQ(drives::toPosix(windows), std::optional<QByteArray>(c.path(m.onDisk)));
    // The way back gives the name's own mapping (a case variant asked for is not it).
    if (QString::fromUtf16(m.windows) == drives::WindowsName(FromAnsi(m.onDisk))) {
        EXPECT_EQ(drives::toWindows(c.path(m.onDisk)), std::optional<QString>(windows));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, MappedNames,
    ::testing::Values(MappedCase{"backslash", "a\\b.jpg", u"a\uF05Cb.jpg"},
                      MappedCase{"dotdot_backslash_stays_in_its_folder", "..\\decoy.jpg", u"..\uF05Cdecoy.jpg"},
                      MappedCase{"colon_case_insensitive", "dos:puntos.JPG", u"DOS\uF03Apuntos.jpg"},
                      MappedCase{"control_character", "tab\tname", u"tab\uF009name"},
                      MappedCase{"quotes_angles_bar_star_question", "a\"b\"<>|*?", u"a\uF022b\uF022\uF03C\uF03E\uF07C\uF02A\uF03F"},
                      MappedCase{"private_use_character_itself", "lit\xEF\x81\x9Cx", u"lit\uF05Cx"}),
    [](const auto& row) { return std::string(row.param.name); });

// While a list entry with an origin is selected, its text in its folder
// resolves to that file only: the twin never stands in for it.
TEST(SelectedOrigin, ResolvesTheTextToItsOwnFileOnly)
{
    Sandbox c{"Foto.jpg", "foto.jpg", "sub/foto.jpg"};
    DriveTable table("C=" + c.root());
    const QByteArray root = c.root() + '/';
    drives::setSelectedOrigin(QStringLiteral("foto.jpg"), drives::NameOrigin{root, "Foto.jpg"});
    EXPECT_EQ(drives::toPosix(QStringLiteral("C:\\foto.jpg")), c.path("Foto.jpg"));
    EXPECT_EQ(drives::toPosix(QStringLiteral("C:\\\\foto.jpg")), c.path("Foto.jpg"));
    EXPECT_EQ(drives::toPosix(QStringLiteral("C:\\sub\\foto.jpg")), c.path("sub/foto.jpg")) << "another folder";
    EXPECT_EQ(drives::toPosix(QStringLiteral("C:\\FOTO.JPG")), c.path("Foto.jpg")) << "another text: as typed";
    ASSERT_EQ(::unlink(c.path("Foto.jpg").constData()), 0);
    EXPECT_EQ(drives::toPosix(QStringLiteral("C:\\foto.jpg")), c.path("Foto.jpg")) << "gone, not the twin";
    drives::setSelectedOrigin({}, std::nullopt);
    EXPECT_EQ(drives::toPosix(QStringLiteral("C:\\foto.jpg")), c.path("foto.jpg"));
}

}  // namespace
}  // namespace qm::test

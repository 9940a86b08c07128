// Directory searches on real folders: what each pattern finds, "." and ".."
// first, folders that cannot be searched, and no search left open.
#include "support/child_run.h"
#include "platform/core/ansi.h"
#include "platform/drives/drives.h"
#include "platform/win32/kernel.h"
#include "support/drive_table.h"
#include "support/fixture.h"

#include <QSet>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {
namespace {

// Every name a search gives, in order; empty when FindFirstFileA fails.
QList<QByteArray> search(const QByteArray& path)
{
    QList<QByteArray> names;
    WIN32_FIND_DATAA record;
    const HANDLE handle = FindFirstFileA(path.constData(), &record);
    if (handle == INVALID_HANDLE_VALUE) return names;
    do names << QByteArray(record.cFileName);
    while (FindNextFileA(handle, &record));
    EXPECT_EQ(FindClose(handle), 1);
    return names;
}

class FindFile : public ::testing::Test {
protected:
    Sandbox c{"a.jpg", "B.JPG", "README", "sub/x.jpg", "c.jpeg", "d.gif", "e.GIF.bak"};
    DriveTable drives{"C=" + c.root() + ";D=" + c.path("missing")};
};

struct PatternCase {
    const char* name;
    const char* pattern;
    std::vector<const char*> found;  // "." and ".." first, in order; the rest in any order
};
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class FindPattern : public FindFile, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(FindPattern, FindsTheMatchingNames)
{
    const PatternCase& p = GetParam();
    const QList<QByteArray> names = search(QByteArray("C:\\sub\\..\\") + p.pattern);
    QList<QByteArray> expected;
    for (const char* n : p.found) expected << n;
    const qsizetype dots = std::count_if(expected.begin(), expected.end(), [](const QByteArray& n) { return n.startsWith('.'); });
    ASSERT_EQ(names.size(), expected.size()) << names.join(' ').constData();
    EXPECT_EQ(names.mid(0, dots), expected.mid(0, dots)) << "dots come first";
    const QList<QByteArray> rest = names.mid(dots), expectedRest = expected.mid(dots);
    EXPECT_EQ(QSet<QByteArray>(rest.begin(), rest.end()), QSet<QByteArray>(expectedRest.begin(), expectedRest.end()));
    EXPECT_EQ(OpenSearchCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FindPattern,
    ::testing::Values(
        PatternCase{"star_dot_star", "*.*", {".", "..", "a.jpg", "B.JPG", "README", "sub", "c.jpeg", "d.gif", "e.GIF.bak"}},
        PatternCase{"star", "*", {".", "..", "a.jpg", "B.JPG", "README", "sub", "c.jpeg", "d.gif", "e.GIF.bak"}},
        PatternCase{"jpg_any_case", "*.jpg", {"a.jpg", "B.JPG"}},
        PatternCase{"upper_case_pattern", "*.GIF", {"d.gif"}},
        PatternCase{"question_mark", "?.jpeg", {"c.jpeg"}},
        PatternCase{"exact_name_other_case", "readme", {"README"}},
        PatternCase{"nothing_matches", "*.png", {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FindFile, RecordCarriesTheNameAndTheFolderBit)
{
    WIN32_FIND_DATAA record;
    std::memset(&record, 0x5A, sizeof record);
    const HANDLE handle = FindFirstFileA("C:\\\\*.*", &record);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_GT(handle, 0) << "the program takes only positive handles as open";
    int folders = 0, files = 0;
    do {
        const QByteArray name(record.cFileName);
        const bool folder = record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        (folder ? folders : files)++;
        EXPECT_EQ(folder, name == "." || name == ".." || name == "sub") << name.constData();
        EXPECT_EQ(record.cFileName[sizeof record.cFileName - 1], 0);
    } while (FindNextFileA(handle, &record));
    EXPECT_EQ(folders, 3);
    EXPECT_EQ(files, 6);
    EXPECT_EQ(FindNextFileA(handle, &record), 0) << "stays exhausted";
    EXPECT_EQ(OpenSearchCount(), 1) << "open until closed";
    EXPECT_EQ(FindClose(handle), 1);
    EXPECT_EQ(FindClose(handle), 0);
    EXPECT_EQ(FindNextFileA(handle, &record), 0);
    EXPECT_EQ(OpenSearchCount(), 0);
}

// A newer search is the user's newer choice: an older one still open gives
// nothing more, so a late entry never reaches the list of another folder.
TEST_F(FindFile, ANewerSearchEndsAnOlderOne)
{
    WIN32_FIND_DATAA record;
    const HANDLE older = FindFirstFileA("C:\\*.*", &record);
    ASSERT_NE(older, INVALID_HANDLE_VALUE);
    EXPECT_EQ(QByteArray(record.cFileName), ".");
    const HANDLE newer = FindFirstFileA("C:\\sub\\*.jpg", &record);
    ASSERT_NE(newer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(QByteArray(record.cFileName), "x.jpg");
    EXPECT_EQ(FindNextFileA(older, &record), 0);
    EXPECT_EQ(FindNextFileA(newer, &record), 0);
    EXPECT_EQ(FindClose(older), 1) << "an ended search still closes";
    EXPECT_EQ(FindClose(newer), 1);
    EXPECT_EQ(OpenSearchCount(), 0);
}

TEST_F(FindFile, SearchesThatCannotStartGiveTheInvalidHandle)
{
    WIN32_FIND_DATAA record;
    for (const char* path : {"D:\\*.*", "Q:\\*.*", "C:\\nowhere\\*.*", "C:\\a.jpg\\*.*", "*.*", "C:\\sub\\"}) {
        EXPECT_EQ(FindFirstFileA(path, &record), INVALID_HANDLE_VALUE) << path;
    }
    EXPECT_EQ(OpenSearchCount(), 0);
}

TEST_F(FindFile, NameThatIsNotUtf8IsFoundAsItsBytes)
{
    const QByteArray latin1 = "Fot\xF3.JPG";
    c.add(latin1);
    const QList<QByteArray> names = search("C:\\*.jpg");
    ASSERT_TRUE(names.contains(latin1)) << names.join(' ').constData();
    // Back through the program's wide text and the path mapping to the same file.
    EXPECT_EQ(drives::toPosix(QStringLiteral("C:\\") + FromAnsi(latin1)), c.path(latin1));
    ::unlink(c.path(latin1).constData());  // QTemporaryDir cannot remove what QDir cannot name
}

TEST_F(FindFile, UnreadableFolderGivesTheInvalidHandle)
{
    if (!childArgument().isEmpty()) {
        DriveTable unprivileged("C=" + childArgument());
        WIN32_FIND_DATAA record;
        EXPECT_EQ(FindFirstFileA("C:\\locked\\*.*", &record), INVALID_HANDLE_VALUE);
        HANDLE search = FindFirstFileA("C:\\*.*", &record);
        EXPECT_NE(search, INVALID_HANDLE_VALUE) << "the fixture itself is readable";
        FindClose(search);
        return;
    }
    c.add("locked/inside.jpg");
    runWithFolderLocked(c.root(), c.path("locked"));
}

}  // namespace
}  // namespace qm::test

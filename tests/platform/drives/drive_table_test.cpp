// The drive table: replaced by QUELMARO_DRIVES, drives that are not ready, and
// each drive's current folder.
#include "platform/drives/drives.h"
#include "support/drive_table.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using drives::Drive;

// Checks how the drive table is built from QUELMARO_DRIVES and how paths are translated through
// it. Most tests install a table by constructing a DriveTable from a spec of letter=folder pairs,
// with Sandbox folders as the drive roots, and then query the functions in drives. The default
// table is tested by removing the variable and calling reload(). The current-folder tests also
// depend on the process's working folder, which their fixture saves and restores.
TEST(DriveTable, SpecReplacesTheTableSortedByLetter)
{
    Sandbox c, d;
    // The spec has five pieces between semicolons. The empty one and "junk", which has no equals
    // sign, are skipped, leaving three drives. Lower-case e is stored as E, and D stays in the
    // table although its folder does not exist.
    DriveTable table("e=" + d.root() + "/;C=" + c.root() + ";;junk;D=/no/such/folder");
    const auto& t = drives::table();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].letter, u'C');
    EXPECT_EQ(t[0].root, c.root());
    EXPECT_EQ(t[1].letter, u'D');
    EXPECT_EQ(t[2].letter, u'E');
    EXPECT_EQ(t[2].root, d.root()) << "a trailing slash is dropped";
    EXPECT_EQ(t[2].displayText(), QStringLiteral("e:"));
    // The lookup ignores case and returns a pointer to the table's own entry, hence the comparison
    // of addresses.
    EXPECT_EQ(drives::find(u'e'), &t[2]);
    EXPECT_EQ(drives::find(u'F'), nullptr);
}

TEST(DriveTable, DefaultHasTheFileSystemRootAsC)
{
    const QByteArray previous = qgetenv("QUELMARO_DRIVES");
    qunsetenv("QUELMARO_DRIVES");
    drives::reload();
    ASSERT_FALSE(drives::table().empty());
    EXPECT_EQ(drives::table().front().letter, u'C');
    EXPECT_EQ(drives::table().front().root, QByteArray("/"));
    for (const Drive& d : drives::table()) EXPECT_NE(d.root, QByteArray()) << d.letter.toLatin1();
    qputenv("QUELMARO_DRIVES", previous);
    // The table has to be rebuilt after the variable is put back, or later tests would still see
    // the default drives.
    drives::reload();
}

TEST(DriveTable, DisplayTextIsLowerCaseLetterColonAndLabel)
{
    EXPECT_EQ((Drive{QChar(u'D'), "/media/u/FOTOS", QStringLiteral("FOTOS")}).displayText(), QStringLiteral("d: [FOTOS]"));
    EXPECT_EQ((Drive{QChar(u'C'), "/", QString()}).displayText(), QStringLiteral("c:"));
}

TEST(DriveTable, MissingFolderOrPlainFileIsNotReady)
{
    Sandbox c({"file"});
    DriveTable table("C=" + c.root() + ";D=" + c.path("gone") + ";E=" + c.path("file"));
    EXPECT_TRUE(drives::find(u'C')->ready());
    EXPECT_FALSE(drives::find(u'D')->ready());
    EXPECT_FALSE(drives::find(u'E')->ready());
    // D is in the table but its folder is missing, and a drive that is not ready gives the same
    // empty result as a letter with no entry.
    EXPECT_EQ(drives::toPosix(QStringLiteral("D:\\")), std::nullopt);
    EXPECT_EQ(drives::toPosix(QStringLiteral("Q:\\")), std::nullopt) << "no such drive";
}

class CurrentFolder : public ::testing::Test {
protected:
    void SetUp() override { previous_ = QDir::currentPath(); }
    // The working folder belongs to the whole process. TearDown runs before the fixture's members
    // are destroyed, so the process has left the sandbox by then.
    void TearDown() override { QDir::setCurrent(previous_); }
    Sandbox c{"fotos/2005/"};
    Sandbox d;

private:
    QString previous_;
};

TEST_F(CurrentFolder, WorkingFolderForItsOwnDriveRootForTheOthers)
{
    DriveTable table("C=" + c.root() + ";D=" + d.root());
    ASSERT_TRUE(QDir::setCurrent(QFile::decodeName(c.path("fotos/2005"))));
    EXPECT_EQ(drives::currentFolder(u'C'), QStringLiteral("C:\\fotos\\2005"));
    EXPECT_EQ(drives::currentFolder(u'd'), QStringLiteral("D:\\"));
    EXPECT_EQ(drives::currentFolder(u'X'), QString());
}

TEST_F(CurrentFolder, DeepestRootHoldingTheWorkingFolderWins)
{
    // D's root lies inside C's, so fotos/2005 is below both. The longer root claims it, giving
    // D:\2005, and C falls back to its own root.
    DriveTable table("C=" + c.root() + ";D=" + c.path("fotos"));
    ASSERT_TRUE(QDir::setCurrent(QFile::decodeName(c.path("fotos/2005"))));
    EXPECT_EQ(drives::currentFolder(u'D'), QStringLiteral("D:\\2005"));
    EXPECT_EQ(drives::currentFolder(u'C'), QStringLiteral("C:\\"));
    EXPECT_EQ(drives::toWindows(c.path("fotos")), QStringLiteral("D:\\"));
    // "fotosx" begins with the same characters as D's root "fotos" but is a different folder, so
    // it belongs to C.
    EXPECT_EQ(drives::toWindows(c.root() + "/fotosx"), QStringLiteral("C:\\fotosx")) << "a root holds whole components only";
    EXPECT_EQ(drives::toWindows("/elsewhere"), std::nullopt);
}

}  // namespace
}  // namespace qm::test

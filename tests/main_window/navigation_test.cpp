// Choosing drives and opening folders: what becomes CurrentPath, what is
// scanned, and what a drive that is not ready leaves alone.
#include "app_support/explorer_fixture.h"
#include "platform/io/folder_read.h"

#include <QApplication>
#include <QMessageBox>
#include <QTreeWidget>

#include <ostream>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

class NavigationTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        for (const char* name : {"root.jpg", "fotos/inside.jpg", "fotos/viaje/playa.jpg"}) c.add(name);
        d.add("disco.jpg");
    }
    // C and D as given, E a drive whose folder is missing.
    void startOnDrives() { start({}, "C=" + c.root() + ";D=" + d.root() + ";E=" + c.path("not-mounted")); }
    int refreshes() const { return CallLog::count(u"Clipboard.Clear"_s); }
    bool messageShown() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) != nullptr && w->isVisible()) return true;
        return false;
    }

    Sandbox d;
};

TEST_F(NavigationTest, DriveNotReadyChangesOnlyTheDriveList)
{
    startOnDrives();
    const QStringList before = entries();
    ASSERT_EQ(before, QStringList{u"root.jpg"_s});
    CallLog::clear();
    lastFatal() = 0;

    window->drvList.setDrive(u"E:"_s);

    EXPECT_TRUE(window->drvList.Drive().startsWith(u"e:"_s));
    EXPECT_EQ(window->Dir1.Path(), u"C:\\"_s);
    EXPECT_EQ(window->CurrentPath, u"C:\\"_s);
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(refreshes(), 0);
    EXPECT_EQ(lastFatal(), 0);
    EXPECT_EQ(CallLog::count(u"UnhandledFailure"_s), 0);
    EXPECT_FALSE(messageShown());
}

TEST_F(NavigationTest, DriveWhoseCurrentFolderIsShownIsNotRescanned)
{
    startOnDrives();
    window->drvList.setDrive(u"E:"_s);  // the folder list stays on C:\ (the current folder of C)
    int folderChanges = 0;
    auto change = window->Dir1.Change;
    window->Dir1.Change = [&, change] {
        ++folderChanges;
        change();
    };
    CallLog::clear();

    window->drvList.setDrive(u"C:"_s);

    EXPECT_TRUE(window->drvList.Drive().startsWith(u"c:"_s));
    EXPECT_EQ(folderChanges, 0);
    EXPECT_EQ(refreshes(), 0);
    EXPECT_EQ(window->CurrentPath, u"C:\\"_s);
    EXPECT_EQ(entries(), QStringList{u"root.jpg"_s});
}

TEST_F(NavigationTest, ChoosingAReadyDriveListsItsRoot)
{
    startOnDrives();
    window->drvList.setDrive(u"D:"_s);
    EXPECT_EQ(window->Dir1.Path(), u"D:\\"_s);
    EXPECT_EQ(window->CurrentPath, u"D:\\\\"_s);
    EXPECT_EQ(entries(), QStringList{u"disco.jpg"_s});
}

// The folder list's subfolders and the scan come from one listing of the
// folder, and the drive's root is not listed again to reach it.
TEST_F(NavigationTest, OpeningAFolderListsItOnce)
{
    startOnDrives();
    const uint64_t before = io::FolderRead::passesBegun();
    window->Dir1.setPath(u"C:\\fotos"_s);
    EXPECT_EQ(entries(), QStringList{u"inside.jpg"_s});
    const auto* tree = qobject_cast<QTreeWidget*>(window->Dir1.widget());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->findItems(u"viaje"_s, Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
    EXPECT_EQ(io::FolderRead::passesBegun(), before + 1);
}

struct OpenCase {
    const char* name;
    const char* first;  // a folder opened before, or ""
    const char* folder;
    const char* currentPath;
    const char* entry;  // the one file listed
};
void PrintTo(const OpenCase& row, std::ostream* os) { *os << row.name; }

class OpenFolderTest : public NavigationTest, public ::testing::WithParamInterface<OpenCase> {};

// A root keeps its "\" in the folder list's path, so CurrentPath gets two.
const OpenCase kOpenCases[] = {
    {"SubFolder", "", "C:\\fotos", "C:\\fotos\\", "inside.jpg"},
    {"NestedFolder", "C:\\fotos", "C:\\fotos\\viaje", "C:\\fotos\\viaje\\", "playa.jpg"},
    {"RootFromBelow", "C:\\fotos\\viaje", "C:\\", "C:\\\\", "root.jpg"},
    {"UpOneLevel", "C:\\fotos\\viaje", "C:\\fotos", "C:\\fotos\\", "inside.jpg"},
};

TEST_P(OpenFolderTest, BecomesCurrentPathAndIsScanned)
{
    const OpenCase& row = GetParam();
    startOnDrives();
    if (*row.first) window->Dir1.setPath(QString::fromLatin1(row.first));
    CallLog::clear();

    window->Dir1.setPath(QString::fromLatin1(row.folder));

    EXPECT_EQ(window->Dir1.Path(), QString::fromLatin1(row.folder));
    EXPECT_EQ(window->CurrentPath, QString::fromLatin1(row.currentPath));
    EXPECT_EQ(entries(), QStringList{QString::fromLatin1(row.entry)});
    EXPECT_EQ(refreshes(), 1);
}

INSTANTIATE_TEST_SUITE_P(Navigation, OpenFolderTest, ::testing::ValuesIn(kOpenCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(NavigationTest, FilterChoiceRescansTheSameFolder)
{
    c.add("fotos/nota.txt");
    startOnDrives();
    window->Dir1.setPath(u"C:\\fotos"_s);
    CallLog::clear();
    window->Combo1.setListIndex(5);
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(window->CurrentPath, u"C:\\fotos\\"_s);
    EXPECT_EQ(entries(), (QStringList{u"inside.jpg"_s, u"nota.txt"_s, u"viaje"_s}));
}

}  // namespace
}  // namespace qm::test

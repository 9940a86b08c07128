// The start-up on fixture drives: how often it scans, where it leaves the
// folder and drive lists, and the path where the header font cannot be read.
#include "app_support/explorer_fixture.h"
#include "platform/win32/gdi.h"
#include "platform/win32/user.h"

#include <QHeaderView>

#include <ostream>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

// Refreshes and scans from the call log: every refresh runs the preview once
// (one clipboard clear) and yields once; a refresh that scans yields twice more.
struct Refreshes {
    int calls;
    int scans;
};
Refreshes refreshes()
{
    const int calls = CallLog::count(u"Clipboard.Clear"_s);
    return {calls, (CallLog::count(u"DoEvents"_s) - calls) / 2};
}

class StartUpTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        for (const char* name : {"b.jpg", "C.JPG", "a.jpg", "notes.txt", "fotos/inside.jpg"}) c.add(name);
        d.add("elsewhere.jpg");
    }
    // Counts the folder and drive events while passing them on.
    void countEvents()
    {
        auto dirChange = window->Dir1.Change;
        window->Dir1.Change = [this, dirChange] {
            ++dirChanges;
            dirChange();
        };
        auto drvChange = window->drvList.Change;
        window->drvList.Change = [this, drvChange] {
            ++driveChanges;
            drvChange();
        };
    }
    void show()
    {
        CallLog::clear();
        lastFatal() = 0;
        window->Show();
    }
    // Drives C and D, the process working in workDir of one of them.
    void createOn(const Sandbox& home, const QByteArray& workDir)
    {
        table_ = std::make_unique<DriveTable>("C=" + c.root() + ";D=" + d.root());
        QDir::setCurrent(QFile::decodeName(workDir.isEmpty() ? home.root() : home.path(workDir)));
        window = std::make_unique<ExplorerForm>();
    }

    Sandbox d;
    int dirChanges = 0;
    int driveChanges = 0;

private:
    std::unique_ptr<DriveTable> table_;
};

struct StartCase {
    const char* name;
    const char* drive;    // where the program starts: "C" or "D"
    const char* workDir;  // relative to that drive's folder
    const char* currentPath;
    int dirChanges;
    int driveChanges;
    int scans;
};
void PrintTo(const StartCase& row, std::ostream* os) { *os << row.name; }

class StartFolderTest : public StartUpTest, public ::testing::WithParamInterface<StartCase> {};

// Three scans of its own (after the header, after moving the folder list, at
// the end) and one more for each folder event.
const StartCase kStartCases[] = {
    {"RootOfC", "C", "", "C:\\", 0, 0, 3},
    {"SubFolderOfC", "C", "fotos", "C:\\\\", 1, 0, 4},
    {"OtherDrive", "D", "", "C:\\\\", 1, 1, 4},
};

TEST_P(StartFolderTest, ListsTheRootOfCOnceInAscendingOrder)
{
    const StartCase& row = GetParam();
    createOn(QByteArray(row.drive) == "C" ? c : d, row.workDir);
    ASSERT_TRUE(window->drvList.Drive().startsWith(QString::fromLatin1(row.drive).toLower()));
    countEvents();
    show();

    EXPECT_EQ(window->CurrentPath, QString::fromLatin1(row.currentPath));
    EXPECT_EQ(dirChanges, row.dirChanges);
    EXPECT_EQ(driveChanges, row.driveChanges);
    EXPECT_EQ(refreshes().scans, row.scans);
    EXPECT_EQ(refreshes().calls, row.scans + 1) << "plus the first filter selection";
    // The folder list ends on drive C's current folder, the root here.
    EXPECT_EQ(window->Dir1.Path(), u"C:\\"_s);
    EXPECT_TRUE(window->drvList.Drive().startsWith(u"c:"_s));
    EXPECT_EQ(entries(), (QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s}));
    EXPECT_TRUE(window->ListView1.Sorted());
    EXPECT_EQ(window->ListView1.SortOrder(), 0);
    EXPECT_TRUE(window->mnuSortAZ->Checked());
    EXPECT_EQ(window->DosIconAdded, 0);
    EXPECT_EQ(window->form.MousePointer(), 0);
    EXPECT_EQ(lastFatal(), 0);
}

INSTANTIATE_TEST_SUITE_P(StartUp, StartFolderTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Before the start-up runs, the drive and folder lists stand on the program's
// working folder; outside every drive, on the first drive and no folder.
struct WorkingFolderCase {
    const char* name;
    const char* drive;    // "C", "D", or "" for a folder outside every drive
    const char* workDir;  // relative to that drive's folder
    const char* driveText;
    const char* folder;
};
void PrintTo(const WorkingFolderCase& row, std::ostream* os) { *os << row.name; }

class WorkingFolderTest : public StartUpTest, public ::testing::WithParamInterface<WorkingFolderCase> {};

const WorkingFolderCase kWorkingFolderCases[] = {
    {"RootOfC", "C", "", "c:", "C:\\"},
    {"SubFolderOfC", "C", "fotos", "c:", "C:\\fotos"},
    {"OtherDrive", "D", "", "d:", "D:\\"},
    {"OutsideEveryDrive", "", "", "c:", ""},
};

TEST_P(WorkingFolderTest, ListsStandOnItBeforeTheStartUp)
{
    const WorkingFolderCase& row = GetParam();
    Sandbox outside;
    const QByteArray drive(row.drive);
    createOn(drive == "C" ? c : drive == "D" ? d : outside, row.workDir);

    EXPECT_TRUE(window->drvList.Drive().startsWith(QString::fromLatin1(row.driveText)));
    EXPECT_EQ(window->Dir1.Path(), QString::fromLatin1(row.folder));
    EXPECT_EQ(window->CurrentPath, QString());
}

INSTANTIATE_TEST_SUITE_P(StartUp, WorkingFolderTest, ::testing::ValuesIn(kWorkingFolderCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(StartUpTest, FirstFilterSelectionFindsNoFolderYet)
{
    create();
    QStringList pathsSeen;
    auto click = window->Combo1.Click;
    window->Combo1.Click = [&, click] {
        pathsSeen << window->CurrentPath;
        click();
        EXPECT_EQ(window->ListView1.listItems().Count(), 0);
    };
    show();
    ASSERT_EQ(pathsSeen.size(), 1);
    EXPECT_EQ(pathsSeen.front(), QString());
    EXPECT_EQ(lastFatal(), 0);
    EXPECT_EQ(window->Combo1.ListIndex(), 0);
    EXPECT_EQ(window->Combo1.Text(), u"Archivos Jpg"_s);
}

TEST_F(StartUpTest, FilterEntriesInTheirOrder)
{
    start();
    QStringList texts;
    for (int i = 0; i < window->Combo1.ListCount(); ++i) texts << window->Combo1.List(i);
    EXPECT_EQ(texts, (QStringList{u"Archivos Jpg"_s, u"Archivos Gif"_s, u"Archivos Tif"_s, u"Archivos Bmp"_s,
                                  u"Archivos Pcx"_s, u"Todos los Archivos"_s}));
}

TEST_F(StartUpTest, NoticeCaptionGetsASmallP)
{
    create();
    EXPECT_EQ(window->Label7.Caption(), u"Vista Previa no disponible"_s);
    show();
    EXPECT_EQ(window->Label7.Caption(), u"Vista previa no disponible"_s);
}

TEST_F(StartUpTest, UnreadableHeaderFontSkipsTheFolderSteps)
{
    create("fotos");
    // The header keeps the handle of a font that has been deleted since.
    const HWND header = static_cast<HWND>(SendMessageA(window->ListView1.hWnd(), LVM_GETHEADER, 0, 0));
    LOGFONTA description{};
    ASSERT_GT(GetObjectA(static_cast<HFONT>(SendMessageA(header, WM_GETFONT, 0, 0)), sizeof description, &description),
              0);
    const HFONT font = CreateFontIndirectA(&description);
    SendMessageA(header, WM_SETFONT, static_cast<WPARAM>(font), 0);
    ASSERT_TRUE(DeleteObject(font));
    ASSERT_EQ(static_cast<HFONT>(SendMessageA(header, WM_GETFONT, 0, 0)), font);
    countEvents();
    show();

    EXPECT_LE(window->ApiResult, 0);
    EXPECT_EQ(window->CurrentPath, QString());
    EXPECT_EQ(entries(), QStringList());
    EXPECT_EQ(refreshes().calls, 2) << "the first filter selection and the last step";
    EXPECT_EQ(refreshes().scans, 0);
    EXPECT_EQ(dirChanges + driveChanges, 0);
    // The lists stay on the program's current folder; no sort is set.
    EXPECT_EQ(window->Dir1.Path(), u"C:\\fotos"_s);
    EXPECT_FALSE(window->ListView1.Sorted());
    EXPECT_FALSE(window->mnuSortAZ->Checked());
    EXPECT_FALSE(window->ListView1.widget()->findChild<QHeaderView*>()->font().bold());
    EXPECT_EQ(lastFatal(), 0);

    // The user can still choose a folder.
    window->Dir1.setPath(u"C:\\"_s);
    EXPECT_EQ(window->CurrentPath, u"C:\\\\"_s);
    QStringList listed = entries();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s})) << "in the search's order, no sort set";
}

}  // namespace
}  // namespace qm::test

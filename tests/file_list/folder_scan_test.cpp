// What one refresh lists, and what it leaves alone when it does not scan.
#include "app_support/explorer_fixture.h"
#include "main_window/program_values.h"
#include "platform/core/ansi.h"
#include "platform/win32/kernel.h"
#include "platform/win32/shell.h"

#include <QTimer>

#include <vector>

#include <unistd.h>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

class FolderScanTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        for (const char* name : {"a.jpg", "b.txt", "sub/inner.jpg"}) c.add(name);
    }
    // The type name the shell gives a path of drive C, lower-cased.
    QString shellType(const QString& windowsPath)
    {
        SHFILEINFOA info{};
        SHGetFileInfoA(ToAnsi(windowsPath).constData(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_TYPENAME);
        return FromAnsi(info.szTypeName).toLower();
    }
};

TEST_F(FolderScanTest, NoSelectionGivesNoPatternAndPreviewsOnce)
{
    create();  // no start-up: the filter list is empty
    ASSERT_EQ(window->Combo1.ListIndex(), -1);
    CallLog::clear();
    EXPECT_EQ(window->GetFilterPattern(), QString());
    EXPECT_EQ(CallLog::count(u"Clipboard.Clear"_s), 1);

    window->CurrentPath = u"C:\\"_s;
    CallLog::clear();
    window->RefreshFileList();
    EXPECT_EQ(CallLog::count(u"Clipboard.Clear"_s), 1);
    EXPECT_EQ(window->ListView1.listItems().Count(), 0);
    EXPECT_EQ(window->form.MousePointer(), 0);
}

TEST_F(FolderScanTest, EmptyCurrentPathScansNothing)
{
    start();
    const QStringList before = entries();
    ASSERT_EQ(before, QStringList{u"a.jpg"_s});
    const int images = window->ImageList1.listImages().Count();
    window->CurrentPath.clear();
    CallLog::clear();

    window->RefreshFileList();

    EXPECT_EQ(entries(), before);
    EXPECT_EQ(window->ImageList1.listImages().Count(), images);
    EXPECT_EQ(window->form.MousePointer(), 0);
    EXPECT_EQ(window->DosIconAdded, 0);
    EXPECT_EQ(CallLog::count(u"Clipboard.Clear"_s), 1);
    EXPECT_EQ(CallLog::count(u"DoEvents"_s), 1) << "only the first yield";
}

TEST_F(FolderScanTest, PointerIsTheHourglassWhileScanningAndDefaultAfter)
{
    start();
    std::vector<int> seen;
    QTimer::singleShot(0, [&] { seen.push_back(window->form.MousePointer()); });
    window->RefreshFileList();
    EXPECT_EQ(seen, std::vector<int>{13});
    EXPECT_EQ(window->form.MousePointer(), 0);
}

TEST_F(FolderScanTest, AllFilesListsSubfoldersButNotTheDots)
{
    start();
    window->Combo1.setListIndex(kAllFiles);
    EXPECT_EQ(entries(), (QStringList{u"a.jpg"_s, u"b.txt"_s, u"sub"_s}));
    auto& items = window->ListView1.listItems();
    for (int i = 1; i <= items.Count(); ++i) {
        const ListItem item = items(i);
        SCOPED_TRACE(item.Text().toStdString());
        EXPECT_EQ(item.SubItems(2), shellType(window->CurrentPath + item.Text()));
        EXPECT_FALSE(item.SubItems(2).isEmpty());
        EXPECT_EQ(item.SubItems(1), QString()) << "Size stays empty";
        EXPECT_EQ(item.SubItems(3), QString()) << "Created stays empty";
        EXPECT_NE(window->ImageList1.listImages().find(item.SmallIcon()), nullptr);
    }
    EXPECT_NE(items(3).SubItems(2), items(1).SubItems(2)) << "a folder is not typed as a picture";
}

// The scan types files by name without a stat; what the search saw of each
// entry keeps a folder or a link with a picture's name from passing for one.
TEST_F(FolderScanTest, FolderAndLinkWithAPictureNameAreNotTypedAsPictures)
{
    c.addDir("vacaciones.jpg");
    ASSERT_EQ(::symlink("a.jpg", c.path("enlace.jpg").constData()), 0);
    start();
    ASSERT_EQ(entries(), (QStringList{u"a.jpg"_s, u"enlace.jpg"_s, u"vacaciones.jpg"_s}));
    auto& items = window->ListView1.listItems();
    EXPECT_EQ(items(1).SubItems(2), u"jpeg image"_s);
    EXPECT_EQ(items(2).SubItems(2), u"shortcut"_s);
    EXPECT_EQ(items(3).SubItems(2), u"folder"_s);
}

TEST_F(FolderScanTest, NoMatchEmptiesTheListAndLeavesOnlyTheSeed)
{
    start();
    ASSERT_FALSE(entries().isEmpty());
    window->Combo1.setListIndex(kPcx);
    EXPECT_EQ(entries(), QStringList());
    ListImages& images = window->ImageList1.listImages();
    EXPECT_EQ(images.Count(), 1);
    EXPECT_NE(images.find(u"dummy"_s), nullptr);
    EXPECT_EQ(window->ListView1.SmallIcons(), &window->ImageList1) << "bound again after the reset";
    EXPECT_EQ(OpenSearchCount(), 0);
}

TEST_F(FolderScanTest, SeedImageIsTheTealSquare)
{
    start();
    window->Combo1.setListIndex(kPcx);
    const ListImage* seed = window->ImageList1.listImages().find(u"dummy"_s);
    ASSERT_NE(seed, nullptr);
    ASSERT_EQ(seed->image.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(seed->image.pixel(x, y) & 0xFFFFFF, 0x008080u) << x << "," << y;
}

}  // namespace
}  // namespace qm::test

// A second refresh that starts while the first waits in one of its yields (a
// filter or folder chosen meanwhile): the list ends up with one folder's
// entries, each once.
#include "app_support/explorer_fixture.h"
#include "platform/win32/kernel.h"

#include <QTimer>

#include <functional>
#include <ostream>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

enum class Choice { Filter, Folder };

struct OverlapCase {
    const char* name;
    int yield;  // 1 before the pattern, 2 before the cache reset, 3 before the search
    Choice choice;
};
void PrintTo(const OverlapCase& row, std::ostream* os) { *os << row.name; }

class OverlappingRefreshTest : public ExplorerTest, public ::testing::WithParamInterface<OverlapCase> {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        for (const char* name : {"a/1.jpg", "a/2.jpg", "a/3.jpg", "a/4.txt", "b/5.jpg", "b/6.jpg", "b/7.txt"})
            c.add(name);
        start();
        window->Dir1.setPath(u"C:\\a"_s);
        CallLog::clear();
    }
    // Runs action from the message loop once the refresh has entered its n-th
    // yield (the call log counts the yields).
    void duringYield(int n, const std::function<void()>& action)
    {
        QTimer::singleShot(0, [this, n, action] {
            if (CallLog::count(u"DoEvents"_s) < n && ++retries_ < 1000) return duringYield(n, action);
            actedIn_ = CallLog::count(u"DoEvents"_s);
            action();
        });
    }
    int actedIn_ = 0;

private:
    int retries_ = 0;
};

TEST_P(OverlappingRefreshTest, ListShowsOneFolderEachEntryOnce)
{
    const OverlapCase& row = GetParam();
    QStringList expected;
    if (row.choice == Choice::Filter) {
        duringYield(row.yield, [this] { window->Combo1.setListIndex(5); });
        expected = QStringList{u"1.jpg"_s, u"2.jpg"_s, u"3.jpg"_s, u"4.txt"_s};
    } else {
        duringYield(row.yield, [this] { window->Dir1.setPath(u"C:\\b"_s); });
        expected = QStringList{u"5.jpg"_s, u"6.jpg"_s};
    }

    window->RefreshFileList();

    EXPECT_EQ(actedIn_, row.yield);
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(window->CurrentPath, row.choice == Choice::Filter ? u"C:\\a\\"_s : u"C:\\b\\"_s);
    EXPECT_EQ(window->form.MousePointer(), 0);
    EXPECT_EQ(window->DosIconAdded, 0);
    EXPECT_EQ(OpenSearchCount(), 0);
    // Every entry has its icon in the cache the list now uses.
    auto& items = window->ListView1.listItems();
    for (int i = 1; i <= items.Count(); ++i)
        EXPECT_NE(window->ImageList1.listImages().find(items(i).SmallIcon()), nullptr) << i;
}

const OverlapCase kOverlapCases[] = {
    {"FilterInFirstYield", 1, Choice::Filter},  {"FilterInSecondYield", 2, Choice::Filter},
    {"FilterInThirdYield", 3, Choice::Filter},  {"FolderInFirstYield", 1, Choice::Folder},
    {"FolderInSecondYield", 2, Choice::Folder}, {"FolderInThirdYield", 3, Choice::Folder},
};

INSTANTIATE_TEST_SUITE_P(FileList, OverlappingRefreshTest, ::testing::ValuesIn(kOverlapCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace qm::test

// Each filter entry and the files of one fixture folder that it lists.
#include "app_support/explorer_fixture.h"

#include <ostream>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

struct FilterCase {
    const char* name;
    const char* entry;
    QStringList listed;
};
void PrintTo(const FilterCase& row, std::ostream* os) { *os << row.name; }

class FilterTest : public ExplorerTest, public ::testing::WithParamInterface<FilterCase> {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        for (const char* name : {"a.jpg", "B.JPG", "c.jpeg", "d.gif", "e.tif", "f.tiff", "g.bmp", "h.pcx", "i.png",
                                 "j.txt", "noext", "jpg", "k.jpg.txt"})
            c.add(name);
        c.addDir("sub");
        start();
    }
    void select(const QString& text)
    {
        for (int i = 0; i < window->Combo1.ListCount(); ++i)
            if (window->Combo1.List(i) == text) return window->Combo1.setListIndex(i);
        FAIL() << "no filter entry " << text.toStdString();
    }
};

TEST_P(FilterTest, ListsTheMatchingFiles)
{
    select(QString::fromUtf8(GetParam().entry));
    // Which files, not their order (the list view's business).
    QStringList listed = entries();
    listed.sort();
    QStringList expected = GetParam().listed;
    expected.sort();
    EXPECT_EQ(listed, expected);
}

const FilterCase kFilterCases[] = {
    {"Jpg", "Archivos Jpg", {u"a.jpg"_s, u"b.jpg"_s}},
    {"Gif", "Archivos Gif", {u"d.gif"_s}},
    {"Tif", "Archivos Tif", {u"e.tif"_s}},
    {"Bmp", "Archivos Bmp", {u"g.bmp"_s}},
    {"Pcx", "Archivos Pcx", {u"h.pcx"_s}},
    {"All", "Todos los Archivos",
     {u"a.jpg"_s, u"b.jpg"_s, u"c.jpeg"_s, u"d.gif"_s, u"e.tif"_s, u"f.tiff"_s, u"g.bmp"_s, u"h.pcx"_s, u"i.png"_s,
      u"j.txt"_s, u"jpg"_s, u"k.jpg.txt"_s, u"noext"_s, u"sub"_s}},
};

INSTANTIATE_TEST_SUITE_P(FileList, FilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto& test) { return std::string(test.param.name); });

// An entry whose text differs from every row only in case gives no pattern:
// the list is left as it was.
TEST_F(FilterTest, EntryMatchingNoRowExactlyLeavesTheList)
{
    select(u"Archivos Gif"_s);
    window->Combo1.AddItem(u"archivos jpg"_s);
    CallLog::clear();
    select(u"archivos jpg"_s);
    EXPECT_EQ(entries(), QStringList{u"d.gif"_s});
    EXPECT_EQ(CallLog::count(u"Clipboard.Clear"_s), 1) << "the preview still runs";
}

}  // namespace
}  // namespace qm::test

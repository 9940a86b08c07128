// Entries and the type-icon cache: lower-cased texts, the shell's type names,
// one image per type, own images for shortcuts, the shared executable image,
// and entries whose shell query fails.
#include "app_support/explorer_fixture.h"
#include "main_window/program_values.h"
#include "platform/core/ansi.h"
#include "platform/win32/kernel.h"
#include "platform/win32/shell.h"

#include <sys/stat.h>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

class ListEntriesTest : public ExplorerTest {
protected:
    void addExecutable(const QByteArray& name, const QByteArray& contents)
    {
        c.add(name, contents);
        ASSERT_EQ(::chmod(c.path(name).constData(), 0755), 0);
    }
    // The type name the shell gives a file of drive C, lower-cased.
    QString shellType(const QString& name)
    {
        SHFILEINFOA info{};
        SHGetFileInfoA(ToAnsi(u"C:\\"_s + name).constData(), 0, &info, sizeof info,
                       SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_TYPENAME);
        return FromAnsi(info.szTypeName).toLower();
    }
    ListItem entry(const QString& text)
    {
        auto& items = window->ListView1.listItems();
        for (int i = 1; i <= items.Count(); ++i)
            if (items(i).Text() == text) return items(i);
        ADD_FAILURE() << "no entry " << text.toStdString();
        return items(1);
    }
    ListImages& cache() { return window->ImageList1.listImages(); }
};

TEST_F(ListEntriesTest, FilesOfOneTypeShareOneImage)
{
    for (const char* name : {"x.gif", "y.gif", "z.gif"}) c.add(name);  // typed by name
    start();
    window->Combo1.setListIndex(kGif);
    const QString type = shellType(u"x.gif"_s);
    ASSERT_FALSE(type.isEmpty());
    EXPECT_EQ(entries(), (QStringList{u"x.gif"_s, u"y.gif"_s, u"z.gif"_s}));
    for (const QString& name : entries()) {
        EXPECT_EQ(entry(name).SmallIcon(), type) << name.toStdString();
        EXPECT_EQ(entry(name).SubItems(2), type) << name.toStdString();
    }
    EXPECT_EQ(cache().Count(), 2) << "the seed and one image for the type";
    ASSERT_NE(cache().find(type), nullptr);
}

TEST_F(ListEntriesTest, NamesAreLowerCasedButQueriedAsFound)
{
    writePicture(c.path("Foto.JPG"), "jpg");
    // Two names that differ only in case: a file and a folder. Queried by the
    // lower-cased name, both would be the folder.
    c.add("README", "plain");
    c.addDir("readme");
    start();
    EXPECT_EQ(entries(), QStringList{u"foto.jpg"_s});
    EXPECT_EQ(entry(u"foto.jpg"_s).SubItems(2), shellType(u"x.jpg"_s));

    window->Combo1.setListIndex(kAllFiles);
    QStringList types;
    auto& items = window->ListView1.listItems();
    for (int i = 1; i <= items.Count(); ++i)
        if (items(i).Text() == u"readme") types << items(i).SubItems(2);
    types.sort();
    QStringList expected{shellType(u"README"_s), shellType(u"readme"_s)};
    expected.sort();
    EXPECT_NE(expected.front(), expected.back()) << "the fixture tells the two apart";
    EXPECT_EQ(types, expected);
}

TEST_F(ListEntriesTest, ShortcutGetsAnImageOfItsOwnKeyedByItsName)
{
    c.add("Readme.lnk", "not really a link");
    c.add("Other.LNK", "another");
    start();
    window->Combo1.setListIndex(kAllFiles);
    EXPECT_EQ(entries(), (QStringList{u"other.lnk"_s, u"readme.lnk"_s}));
    EXPECT_EQ(entry(u"readme.lnk"_s).SubItems(2), u"shortcut"_s);
    EXPECT_EQ(entry(u"readme.lnk"_s).SmallIcon(), u"Readme.lnk"_s);
    EXPECT_EQ(entry(u"other.lnk"_s).SmallIcon(), u"Other.LNK"_s);
    EXPECT_NE(cache().find(u"Readme.lnk"_s), nullptr);
    EXPECT_NE(cache().find(u"Other.LNK"_s), nullptr);
    EXPECT_EQ(cache().find(u"readme.lnk"_s), nullptr);
}

TEST_F(ListEntriesTest, ExecutablesShareTheDosImageOncePerScan)
{
    addExecutable("tool", "#!/bin/sh\nexit 0\n");
    addExecutable("SETUP.EXE", "MZ\x90\x00");
    c.add("broken.exe");  // of the application type, but it does not run
    start();
    for (int scan = 0; scan < 2; ++scan) {
        SCOPED_TRACE(scan);
        window->Combo1.setListIndex(kAllFiles);
        EXPECT_EQ(entries(), (QStringList{u"broken.exe"_s, u"setup.exe"_s, u"tool"_s}));
        EXPECT_EQ(entry(u"tool"_s).SubItems(2), u"application"_s);
        EXPECT_EQ(entry(u"tool"_s).SmallIcon(), u"DOSExeIcon"_s);
        EXPECT_EQ(entry(u"setup.exe"_s).SmallIcon(), u"DOSExeIcon"_s);
        EXPECT_EQ(entry(u"broken.exe"_s).SmallIcon(), u"broken.exe"_s);
        EXPECT_NE(cache().find(u"DOSExeIcon"_s), nullptr);
        EXPECT_EQ(window->DosIconAdded, 0);
        EXPECT_EQ(lastFatal(), 0);
    }
}

// A name whose mapped form (each ":" three bytes) does not fit the find
// record is listed cut, so the first shell query finds no such file: when a
// repair has no image list to draw from, it must give up instead of repeating
// the failed step. Names with a backslash are one component each and get their
// own icons.
TEST_F(ListEntriesTest, EntryWhoseShellQueryFailsIsListedWithoutLooping)
{
    const QByteArray longName = QByteArray(100, ':') + ".txt";
    c.add("sub/" + longName);
    c.add("sub/a\\b");
    c.add("sub/c\\d");
    c.add("sub/z.txt");
    start();
    window->Combo1.setListIndex(kAllFiles);
    window->Dir1.setPath(u"C:\\sub"_s);
    const QString cut(86, QChar(0xF03A));  // 258 of the record's 259 bytes
    EXPECT_EQ(entries(), (QStringList{u"a\uF05Cb"_s, u"c\uF05Cd"_s, u"z.txt"_s, cut}));
    for (const QString& name : {u"a\uF05Cb"_s, u"z.txt"_s}) EXPECT_FALSE(entry(name).SmallIcon().isEmpty()) << name.toStdString();
    EXPECT_EQ(lastFatal(), 0);
    EXPECT_EQ(window->form.MousePointer(), 0);
    EXPECT_EQ(OpenSearchCount(), 0);
}

}  // namespace
}  // namespace qm::test

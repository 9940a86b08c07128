// The folder list: what Path reads and accepts, what it shows, and opening an
// entry with the mouse or the keyboard.
#include "support/qt_printers.h"
#include "platform/core/ansi.h"
#include "platform/forms/dir_list_box.h"
#include "platform/forms/form.h"
#include "drives_fixture.h"

#include <QAccessible>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>

#include <ostream>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

// Each test puts a DirListBox on a Form over the sandbox drives, then moves it by writing Path or
// by sending mouse and key events to its tree. What counts afterwards is Path, the tree as text
// from shown(), and the list of paths that Change recorded. DrivesFixture is the first base, so
// the drives and the working folder are in place before the form and box members are built, and
// outlast them. moveTo() sets a starting folder and forgets the Change that this caused, so
// changes holds just what the test itself brings about.
class DirListBoxTest : public DrivesFixture, public ::testing::Test {
protected:
    DirListBoxTest()
    {
        box.setBounds(0, 0, 3375, 3000);
        form.setClientSize(3600, 3200);
        // Path is read inside the event, so a recorded entry also shows that Path already held the
        // new folder when Change ran.
        box.Change = [this] { changes << box.Path(); };
    }
    // The cast is unchecked: it holds only as long as the box's widget is a QTreeWidget.
    QTreeWidget* tree() const { return static_cast<QTreeWidget*>(box.widget()); }
    // Each entry as shown, indented two blanks per level.
    QStringList shown() const
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            qsizetype depth = 0;
            for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
            out << QString(depth * 2, u' ') + (*it)->text(0);
        }
        return out;
    }
    QTreeWidgetItem* entry(const QString& text) const
    {
        // Without MatchRecursive only top-level entries would be searched. The text must match
        // whole, and a missing entry gives null, which callers check before they click.
        const auto found = tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // As the window system delivers it: press, release, double-click, release.
    void doubleClick(const QTreeWidgetItem* item)
    {
        // visualItemRect answers in viewport coordinates, so the events go to the viewport and not
        // to the tree. The point is taken once, before the double-click can change the list.
        const QPoint at = tree()->visualItemRect(item).center();
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree()->viewport(), Qt::LeftButton, {}, at);
    }
    void moveTo(const QString& path)
    {
        box.setPath(path);
        // Cleared after the write, because moving to another folder raises a Change of its own.
        changes.clear();
    }

    Form form;
    DirListBox box{form};
    QStringList changes;  // Path as each Change saw it
};

TEST_F(DirListBoxTest, StartsOnTheWorkingFolder)
{
    EXPECT_EQ(box.Path(), u"C:\\fotos"_s);
}

TEST_F(DirListBoxTest, ShowsRootAncestorsAndTheFolderThenItsSubfoldersSortedWithoutCase)
{
    moveTo(u"C:\\fotos\\viaje"_s);
    // Only the chain and the subfolders of its last folder appear: otra lies beside fotos and is
    // not listed. The root entry is in lower case although Path begins with a capital.
    EXPECT_EQ(shown(), (QStringList{u"c:\\"_s, u"  fotos"_s, u"    viaje"_s}));
    moveTo(u"C:\\fotos"_s);
    // Files and hidden folders are left out.
    EXPECT_EQ(shown(), (QStringList{u"c:\\"_s, u"  fotos"_s, u"    A"_s, u"    b"_s, u"    c"_s, u"    viaje"_s}));
    // The folder shown is the current entry, which is where the arrow keys start from.
    EXPECT_EQ(tree()->currentItem()->text(0), u"fotos"_s);
}

// The folder chain down to the one shown has the open picture, its subfolders
// the closed one; both are real 16x16 pictures.
TEST_F(DirListBoxTest, ChainShowsOpenFoldersAndSubfoldersClosedOnes)
{
    moveTo(u"C:\\fotos"_s);
    // Icons are compared as images because QIcon has no equality operator. The entry must exist,
    // since the pointer is used unchecked.
    const auto picture = [this](const QString& text) { return entry(text)->icon(0).pixmap(16, 16).toImage(); };
    const QImage open = picture(u"fotos"_s);
    const QImage closed = picture(u"viaje"_s);
    // Two null images compare equal, so without these stops the comparisons further down could
    // pass with no picture at all.
    ASSERT_FALSE(open.isNull());
    ASSERT_FALSE(closed.isNull());
    EXPECT_NE(open, closed);
    EXPECT_EQ(picture(u"c:\\"_s), open);
    EXPECT_EQ(picture(u"A"_s), closed);
}

// What a screen reader reads of each entry, as "name state...": the folders down
// to the one shown expanded, its subfolders collapsed, the current one selected,
// also after the cursor moved and after a move up or down the tree; the
// interfaces of a tree filled again stay valid, even past its new last row.
TEST_F(DirListBoxTest, EntriesTellTheirStatesToAScreenReader)
{
    const auto read = [this] {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(tree());
        QStringList out;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            EXPECT_EQ(iface->indexOfChild(child), i);
            if (child->role() != QAccessible::TreeItem) continue;
            const QAccessible::State st = child->state();
            out << child->text(QAccessible::Name) + (st.expanded ? u" expanded"_s : u""_s) +
                       (st.collapsed ? u" collapsed"_s : u""_s) + (st.selected ? u" selected"_s : u""_s);
        }
        return out;
    };
    moveTo(u"C:\\fotos"_s);
    EXPECT_EQ(read(), (QStringList{u"c:\\ expanded"_s, u"fotos expanded selected"_s, u"A collapsed"_s,
                                   u"b collapsed"_s, u"c collapsed"_s, u"viaje collapsed"_s}));
    QAccessibleInterface* last = QAccessible::queryAccessibleInterface(tree())->child(6);
    tree()->setCurrentItem(entry(u"b"_s));
    EXPECT_EQ(read().at(3), u"b collapsed selected"_s);
    moveTo(u"C:\\fotos\\viaje"_s);
    EXPECT_EQ(read(), (QStringList{u"c:\\ expanded"_s, u"fotos expanded"_s, u"viaje expanded selected"_s}));
    EXPECT_TRUE(last->isValid());
    EXPECT_EQ(last->text(QAccessible::Name), QString());
    moveTo(u"C:\\"_s);
    EXPECT_EQ(read(), (QStringList{u"c:\\ expanded selected"_s, u"fotos collapsed"_s, u"otra collapsed"_s}));
}

// One row of the table: a starting folder, a write, and what must be true after it. The texts are
// read as UTF-8.
struct PathCase {
    const char* name;
    const char* from;     // Path before the write
    const char* written;
    const char* path;     // Path afterwards
    bool change;          // whether Change ran
    // In the table 68 goes with a drive that is unknown or not ready, 76 with a missing folder or
    // a path that names a file.
    int failure;          // the write's failure number, 0 none
};
// GoogleTest finds this through the argument's namespace and prints the row's name instead of its
// raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test beside the one DirListBoxTest already has.
class PathWrites : public DirListBoxTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathWrites, ReadBackChangeAndFailure)
{
    const PathCase& row = GetParam();
    moveTo(QString::fromUtf8(row.from));
    // Taken after moveTo, so it is the tree that a refused or needless write must leave as it was.
    const QStringList before = shown();
    EXPECT_EQ(failureOf([&] { box.setPath(QString::fromUtf8(row.written)); }), row.failure);
    EXPECT_EQ(box.Path(), QString::fromUtf8(row.path));
    EXPECT_EQ(changes, row.change ? QStringList{QString::fromUtf8(row.path)} : QStringList{});
    if (!row.change) {
        EXPECT_EQ(shown(), before);
    }
}

// The second field is the folder shown before the write, which matters for several rows: empty
// text leads from C:\otra to C:\fotos, the drive's current folder, not back to the one shown. The
// row c:fotos gives C:\fotos and not C:\fotos\fotos. Row names become part of the test names, so
// they must be unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PathWrites,
    ::testing::Values(
        PathCase{"full_path", "C:\\", "C:\\fotos\\viaje", "C:\\fotos\\viaje", true, 0},
        PathCase{"names_as_on_disk", "C:\\", "c:\\FOTOS\\Viaje", "C:\\fotos\\viaje", true, 0},
        PathCase{"forward_slashes", "C:\\", "C:/fotos/viaje", "C:\\fotos\\viaje", true, 0},
        PathCase{"trailing_backslash_same_folder", "C:\\fotos", "C:\\fotos\\", "C:\\fotos", false, 0},
        PathCase{"second_backslash_at_root", "C:\\", "C:\\\\", "C:\\", false, 0},
        PathCase{"root_from_below", "C:\\fotos", "C:\\\\", "C:\\", true, 0},
        PathCase{"drive_text_goes_to_its_current_folder", "D:\\", "c:", "C:\\fotos", true, 0},
        PathCase{"drive_text_with_label", "D:\\", "c: [FOTOS]", "C:\\fotos", true, 0},
        PathCase{"drive_text_of_the_folder_shown", "C:\\fotos", "c:", "C:\\fotos", false, 0},
        PathCase{"letter_colon_name_is_a_path", "D:\\", "c:fotos", "C:\\fotos", true, 0},
        PathCase{"mixed_separators", "C:\\", "C:/fotos\\viaje/", "C:\\fotos\\viaje", true, 0},
        PathCase{"other_drive_at_its_root", "C:\\fotos", "d:", "D:\\", true, 0},
        PathCase{"empty_is_the_current_folder_of_the_drive", "C:\\otra", "", "C:\\fotos", true, 0},
        PathCase{"relative_below_the_folder", "C:\\fotos", "viaje", "C:\\fotos\\viaje", true, 0},
        PathCase{"relative_up", "C:\\fotos\\viaje", "..\\..\\otra", "C:\\otra", true, 0},
        PathCase{"not_ready_drive_text", "C:\\fotos", "e:", "C:\\fotos", false, 68},
        PathCase{"not_ready_drive_path", "C:\\fotos", "E:\\x", "C:\\fotos", false, 68},
        PathCase{"unknown_drive", "C:\\fotos", "Q:\\", "C:\\fotos", false, 68},
        PathCase{"missing_folder", "C:\\fotos", "C:\\nada", "C:\\fotos", false, 76},
        PathCase{"file_is_no_folder", "C:\\otra", "C:\\fotos\\foto.jpg", "C:\\otra", false, 76}),
    [](const ::testing::TestParamInfo<PathCase>& row) { return std::string(row.param.name); });

TEST_F(DirListBoxTest, FolderNamedInBytesThatAreNotUtf8IsListedAndOpens)
{
    // The bytes ff and fe never occur in valid UTF-8, so the name can survive only if listing and
    // opening keep its raw bytes.
    const QByteArray raw("fotos/raw\xff\xfe");
    c.addDir(raw + "/dentro");
    form.Show();
    // The box was already on this folder before the new one was made, so the entry has to turn up
    // although the path written is the same.
    moveTo(u"C:\\fotos"_s);
    const QString name = FromAnsi(QByteArray("raw\xff\xfe"));
    QTreeWidgetItem* item = entry(name);
    ASSERT_NE(item, nullptr) << shown().join(u'|').toStdString();

    doubleClick(item);
    EXPECT_EQ(changes, QStringList{u"C:\\fotos\\"_s + name});
    // ToAnsi must give back the very bytes on disk, the reverse of FromAnsi above.
    EXPECT_EQ(ToAnsi(box.Path()), QByteArray("C:\\fotos\\raw\xff\xfe"));
    // Finding the inner folder proves that the real directory was read, not just that Path took
    // the text.
    EXPECT_NE(entry(u"dentro"_s), nullptr);
    // The sandbox's own clean-up cannot see names that are not UTF-8.
    ::rmdir(c.path(raw + "/dentro").constData());
    ::rmdir(c.path(raw).constData());
}

// A folder named "a\b:c" is one folder, shown as it is named while its path
// holds U+F05C and U+F03A, and opens as itself, never as "a" and "b:c".
TEST_F(DirListBoxTest, FolderNamedWithWindowsSeparatorsIsOneFolderAndOpens)
{
    c.addDir("fotos/a\\b:c/dentro");
    c.addDir("fotos/a/b");
    form.Show();
    moveTo(u"C:\\fotos"_s);
    QTreeWidgetItem* item = entry(u"a\\b:c"_s);
    ASSERT_NE(item, nullptr) << shown().join(u'|').toStdString();
    doubleClick(item);
    EXPECT_EQ(changes, QStringList{u"C:\\fotos\\a\uF05Cb\uF03Ac"_s});
    EXPECT_NE(entry(u"a\\b:c"_s), nullptr) << "the open folder, above its subfolders: " << shown().join(u'|').toStdString();
    EXPECT_NE(entry(u"dentro"_s), nullptr);
    box.setPath(u"C:\\FOTOS\\A\uF05CB\uF03AC"_s);
    EXPECT_EQ(box.Path(), u"C:\\fotos\\a\uF05Cb\uF03Ac"_s) << "typed in another case";
}

TEST_F(DirListBoxTest, DoubleClickOpensASubfolderAndAnAncestor)
{
    form.Show();
    QTreeWidgetItem* viaje = entry(u"viaje"_s);
    ASSERT_NE(viaje, nullptr);
    doubleClick(viaje);
    EXPECT_EQ(changes, QStringList{u"C:\\fotos\\viaje"_s});

    // Looked up only now, after the first opening has changed what the tree lists.
    QTreeWidgetItem* root = entry(u"c:\\"_s);
    doubleClick(root);
    EXPECT_EQ(changes, (QStringList{u"C:\\fotos\\viaje"_s, u"C:\\"_s}));
    EXPECT_EQ(shown(), (QStringList{u"c:\\"_s, u"  fotos"_s, u"  otra"_s}));
}

TEST_F(DirListBoxTest, EnterOpensTheEntryTheArrowKeysMovedTo)
{
    form.Show();
    tree()->setFocus();
    // From the current folder "fotos" down to its first subfolder "A"; moving
    // alone opens nothing.
    QTest::keyClick(tree(), Qt::Key_Down);
    EXPECT_TRUE(changes.isEmpty());
    // Return acts on the current entry, which the Down key has just moved from fotos to A.
    QTest::keyClick(tree(), Qt::Key_Return);
    EXPECT_EQ(changes, QStringList{u"C:\\fotos\\A"_s});
}

}  // namespace
}  // namespace qm::test

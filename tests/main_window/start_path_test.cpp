// Starting with a folder or a file: the drive, folder, filter and selection the
// window ends with, and the plain start-up for paths it cannot open.
#include "app_support/explorer_fixture.h"
#include "platform/drives/drives.h"
#include "platform/forms/runtime.h"

#include <QApplication>
#include <QtTest/QTest>

#include <cstdio>
#include <ostream>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

struct StartCase {
    const char* name;
    char where;            // 'c' or 'd': the sandbox behind that drive; 'o': one on no drive
    const char* argument;  // relative to it
    const char* folder;    // Dir1.Path() afterwards
    const char* current;   // CurrentPath afterwards
    int filter;
    const char* entries;   // the list, joined by spaces
    const char* selected;  // "" when nothing is previewed
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartPathTest : public ExplorerTest, public ::testing::WithParamInterface<StartCase> {
protected:
    Sandbox d;
    Sandbox other;
};

TEST_P(StartPathTest, OpensWhatItIsGiven)
{
    const StartCase& p = GetParam();
    c.addDir("fotos");
    writePicture(c.path("raiz.jpg"), "jpg");
    d.addDir("disco");
    writePicture(c.path("fotos/Playa.JPG"), "jpg");
    writePicture(c.path("fotos/mapa.gif"), "gif");
    c.add("fotos/nota.txt", "no picture");
    writePicture(d.path("disco/foto.jpg"), "jpg");
    other.add("fuera.jpg");
    start({}, "C=" + c.root() + ";D=" + d.root());
    lastFatal() = 0;

    const Sandbox& box = p.where == 'c' ? c : p.where == 'd' ? d : other;
    window->OpenStartPath(box.path(p.argument));

    EXPECT_EQ(window->Dir1.Path(), QString::fromUtf8(p.folder));
    EXPECT_EQ(window->drvList.Drive().left(2), QString::fromUtf8(p.folder).left(2).toLower());
    EXPECT_EQ(window->CurrentPath, QString::fromUtf8(p.current));
    EXPECT_EQ(window->Combo1.ListIndex(), p.filter);
    EXPECT_EQ(entries().join(u' '), QString::fromUtf8(p.entries));
    const QString selected = QString::fromUtf8(p.selected);
    if (selected.isEmpty()) {
        EXPECT_EQ(window->Image1.picture().Handle(), 0);
        EXPECT_TRUE(window->Text1.Text().isEmpty());
    } else {
        EXPECT_EQ(window->ListView1.SelectedItem().Text(), selected);
        EXPECT_TRUE(window->Text1.Text().contains(StrConv(selected, vbProperCase))) << window->Text1.Text().toStdString();
        const bool picture = !selected.endsWith(u".txt");
        EXPECT_EQ(window->Image1.picture().Handle() != 0, picture);
        EXPECT_EQ(window->Label7.Visible(), !picture);
    }
    EXPECT_EQ(lastFatal(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StartPathTest,
    ::testing::Values(
        StartCase{"folder", 'c', "fotos", "C:\\fotos", "C:\\fotos\\", kJpg, "playa.jpg", ""},
        StartCase{"folder_on_another_drive", 'd', "disco", "D:\\disco", "D:\\disco\\", kJpg, "foto.jpg", ""},
        StartCase{"drive_root", 'd', "", "D:\\", "D:\\\\", kJpg, "", ""},
        StartCase{"file_the_filter_lists", 'c', "fotos/Playa.JPG", "C:\\fotos", "C:\\fotos\\", kJpg, "playa.jpg", "playa.jpg"},
        StartCase{"file_the_filter_leaves_out", 'c', "fotos/mapa.gif", "C:\\fotos", "C:\\fotos\\", kAllFiles,
                  "mapa.gif nota.txt playa.jpg", "mapa.gif"},
        StartCase{"file_that_is_no_picture", 'c', "fotos/nota.txt", "C:\\fotos", "C:\\fotos\\", kAllFiles,
                  "mapa.gif nota.txt playa.jpg", "nota.txt"},
        StartCase{"file_at_a_drive_root", 'c', "raiz.jpg", "C:\\", "C:\\", kJpg, "raiz.jpg", "raiz.jpg"},
        StartCase{"missing_file", 'c', "fotos/nada.jpg", "C:\\", "C:\\", kJpg, "raiz.jpg", ""},
        StartCase{"missing_folder", 'c', "nada/", "C:\\", "C:\\", kJpg, "raiz.jpg", ""},
        StartCase{"on_no_drive", 'o', "fuera.jpg", "C:\\", "C:\\", kJpg, "raiz.jpg", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// A file is found by its own name on disk, whatever its entry's text shares
// with others, and the file list has the focus with it selected.
struct FileCase {
    const char* name;
    const char* file;  // the argument, in the C sandbox
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class StartFileTest : public ExplorerTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(StartFileTest, SelectsThatFileWithTheFocusOnTheList)
{
    for (const char* name : {"Foto.jpg", "foto.jpg", "FOTO.jpg", "a:b.jpg", "a\uF03Ab.jpg", "caf\xe9.jpg",
                             "zeta.jpg"}) {
        // Qt would write a name that is not UTF-8 under another name.
        writePicture(c.path("new.jpg"), "jpg");
        ASSERT_EQ(std::rename(c.path("new.jpg").constData(), c.path(name).constData()), 0);
    }
    start();
    lastFatal() = 0;

    const QByteArray wanted = GetParam().file;
    window->OpenStartPath(c.path(wanted));
    QWidget* top = window->form.widget();
    QApplication::setActiveWindow(top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));

    ASSERT_NO_THROW(window->ListView1.SelectedItem());
    const QString path = window->Dir1.Path() + u'\\' + window->ListView1.SelectedItem().Text();
    EXPECT_EQ(drives::toPosix(path).value_or("(none)").toStdString(), c.path(wanted).toStdString());
    EXPECT_NE(window->Image1.picture().Handle(), 0);
    EXPECT_FALSE(window->Label7.Visible());
    EXPECT_EQ(QApplication::focusWidget(), window->ListView1.widget());
    EXPECT_EQ(lastFatal(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Names, StartFileTest,
    ::testing::Values(FileCase{"plain", "zeta.jpg"}, FileCase{"twin_capitalised", "Foto.jpg"},
                      FileCase{"twin_lower_case", "foto.jpg"}, FileCase{"twin_upper_case", "FOTO.jpg"},
                      FileCase{"mapped_character", "a:b.jpg"},
                      // The private-use character itself, which is what a:b.jpg's entry shows.
                      FileCase{"private_use_character", "a\uF03Ab.jpg"},
                      FileCase{"not_utf8", "caf\xe9.jpg"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test

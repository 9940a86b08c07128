// Type names, icons and executable types the shell gives real fixture files,
// from the real MIME database and icon theme.
#include "support/child_run.h"
#include "platform/core/ansi.h"
#include "platform/win32/kernel.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_image_list.h"
#include "support/drive_table.h"
#include "support/fixture.h"

#include <QHash>
#include <QIcon>
#include <QLocale>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {
namespace {

constexpr UINT kListQuery = 0x6605;  // as the file list asks

struct Answer {
    uintptr_t result;
    SHFILEINFOA info;
};

Answer ask(const QString& windowsPath, UINT flags = kListQuery)
{
    Answer a{};
    std::memset(&a.info, 0x5A, sizeof a.info);
    a.result = SHGetFileInfoA(ToAnsi(windowsPath).constData(), 0, &a.info, sizeof a.info, flags);
    return a;
}

QString typeName(const Answer& a) { return FromAnsi(a.info.szTypeName); }

class ShellFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        box = new Sandbox{"photo.jpg", "other.JPG", "Mixed.JpEg", "sub/", "notes", "app.desktop", "old.lnk"};
        writePicture(box->path("photo.jpg"), "jpg");
        box->add("run", QByteArray("\x7F" "ELF\x02\x01\x01", 7));
        box->add("elf_no_x", QByteArray("\x7F" "ELF\x02\x01\x01", 7));
        box->add("script", "#!/bin/sh\necho hi\n");
        box->add("prog.exe", "MZ\x90\x00");
        box->add("fake.exe", "hello");
        box->add("run.sh", "#!/bin/sh\n");
        box->add("read.sh", "#!/bin/sh\n");
        ::chmod(box->path("run.sh").constData(), 0755);
        ::chmod(box->path("run").constData(), 0755);
        ::chmod(box->path("script").constData(), 0700);
        ASSERT_EQ(::symlink("photo.jpg", box->path("link").constData()), 0);
        ASSERT_EQ(::mkfifo(box->path("pipe").constData(), 0644), 0);
    }
    static void TearDownTestSuite() { delete box; }
    void SetUp() override { table = std::make_unique<DriveTable>("C=" + box->root() + ";D=" + box->path("gone")); }
    static QString at(const char* name) { return QStringLiteral("C:\\") + QString::fromUtf8(name); }

    static Sandbox* box;
    std::unique_ptr<DriveTable> table;
};
Sandbox* ShellFiles::box = nullptr;

struct TypeCase {
    const char* file;
    const char* typeName;  // in the C locale's language
    DWORD exeType;
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.file; }

class ShellType : public ShellFiles, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ShellType, NameIconAndExecutableType)
{
    const TypeCase& c = GetParam();
    const Answer a = ask(at(c.file));
    ASSERT_NE(a.result, 0u);
    EXPECT_EQ(static_cast<HIMAGELIST>(a.result), shell::systemImageList());
    EXPECT_EQ(typeName(a), QString::fromUtf8(c.typeName));
    EXPECT_STREQ(a.info.szDisplayName, c.file);
    const QImage* icon = shell::icon(shell::systemImageList(), a.info.iIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(16, 16));
    EXPECT_EQ(ask(at(c.file), SHGFI_EXETYPE).result, c.exeType);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShellType,
    ::testing::Values(TypeCase{"photo.jpg", "JPEG image", 0}, TypeCase{"other.JPG", "JPEG image", 0},
                      TypeCase{"Mixed.JpEg", "JPEG image", 0},
                      TypeCase{"sub", "folder", 0}, TypeCase{"run", "Application", 0x4550},
                      TypeCase{"script", "Application", 0x5A4D}, TypeCase{"prog.exe", "Application", 0x5A4D},
                      TypeCase{"fake.exe", "Application", 0}, TypeCase{"elf_no_x", "unknown", 0},
                      TypeCase{"notes", "unknown", 0}, TypeCase{"link", "Shortcut", 0},
                      TypeCase{"app.desktop", "Shortcut", 0}, TypeCase{"old.lnk", "Shortcut", 0},
                      TypeCase{"pipe", "pipe", 0}, TypeCase{"run.sh", "Application", 0x5A4D},
                      TypeCase{"read.sh", "shell script", 0}),
    [](const auto& row) {
        std::string name = row.param.file;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST_F(ShellFiles, OneIconPerPictureFromTheTheme)
{
    const int jpeg = ask(at("photo.jpg")).info.iIcon;
    EXPECT_EQ(ask(at("other.JPG")).info.iIcon, jpeg);
    const int folder = ask(at("sub")).info.iIcon;
    const int shortcut = ask(at("link")).info.iIcon;
    const int application = ask(at("run")).info.iIcon;
    EXPECT_EQ(QSet<int>({jpeg, folder, shortcut, application}).size(), 4);
    const QImage expected =
        QIcon::fromTheme(QStringLiteral("folder")).pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(expected.isNull()) << "the theme is installed and found";
    EXPECT_EQ(*shell::icon(shell::systemImageList(), folder), expected);
}

TEST_F(ShellFiles, TypeNamesInTheUsersLanguage)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(typeName(ask(at("photo.jpg"))), QStringLiteral("imagen JPEG"));
    EXPECT_EQ(typeName(ask(at("sub"))), QStringLiteral("carpeta"));
    EXPECT_EQ(typeName(ask(at("run"))), QStringLiteral("Application")) << "the group name is not translated";
    QLocale::setDefault(previous);
    EXPECT_EQ(typeName(ask(at("photo.jpg"))), QStringLiteral("JPEG image"));

    // During a search the language is looked at once; a change after it ends is followed.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    WIN32_FIND_DATAA record{};
    const HANDLE search = FindFirstFileA("C:\\*", &record);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(typeName(ask(at("photo.jpg"))), QStringLiteral("imagen JPEG"));
    FindClose(search);
    QLocale::setDefault(previous);
    EXPECT_EQ(typeName(ask(at("photo.jpg"))), QStringLiteral("JPEG image"));
}

TEST_F(ShellFiles, RefusedQueries)
{
    EXPECT_EQ(ask(at("notes_gone")).result, 0u) << "missing file";
    EXPECT_EQ(ask(QStringLiteral("D:\\photo.jpg")).result, 0u) << "drive not ready";
    EXPECT_EQ(ask(QStringLiteral("Q:\\photo.jpg")).result, 0u) << "no such drive";
    EXPECT_EQ(ask(at("photo.jpg"), kListQuery | 0x0100).result, 0u) << "SHGFI_ICON is not supported";
    EXPECT_EQ(ask(at("photo.jpg"), SHGFI_SYSICONINDEX).result, static_cast<uintptr_t>(shell::systemImageList()))
        << "the one list also without SHGFI_SMALLICON";
    SHFILEINFOA small{};
    EXPECT_EQ(SHGetFileInfoA("C:\\photo.jpg", 0, &small, sizeof small - 1, kListQuery), 0u);
    const Answer named = ask(at("photo.jpg"), SHGFI_TYPENAME);
    EXPECT_EQ(named.result, 1u);
    EXPECT_EQ(typeName(named), QStringLiteral("JPEG image"));
}

// While a search is open its folder answers for the names it returned; two
// folders with an entry of one name (a program, a folder) keep their own
// answers, and after the search closes the path is looked up again.
TEST(ShellDuringSearch, ANameIsLookedAtInItsOwnFolder)
{
    Sandbox box{"a/", "b/run/"};
    box.add("a/run", "#!/bin/sh\n");
    ::chmod(box.path("a/run").constData(), 0755);
    DriveTable table("C=" + box.root());
    const auto search = [](const char* folder) {
        WIN32_FIND_DATAA record{};
        return FindFirstFileA((QByteArray("C:\\") + folder + "\\*").constData(), &record);
    };
    const auto typeOf = [](const char* path) { return typeName(ask(QString::fromUtf8(path))); };

    const HANDLE a = search("a");
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    EXPECT_EQ(typeOf("C:\\a\\run"), u"Application");
    const HANDLE b = search("b");
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    EXPECT_EQ(typeOf("C:\\b\\run"), u"folder");
    EXPECT_EQ(typeOf("C:\\a\\run"), u"Application");
    FindClose(a);
    EXPECT_EQ(typeOf("C:\\b\\run"), u"folder");
    FindClose(b);
    const HANDLE again = search("a");
    EXPECT_EQ(typeOf("C:\\a\\run"), u"Application");
    FindClose(again);
    EXPECT_EQ(typeOf("C:\\a\\run"), u"Application");
}

// A name the search gives mapped (here a program named "run:me") is looked at
// on disk by its own name, not by the mapped one shown.
TEST(ShellDuringSearch, AMappedNameIsLookedAtByItsNameOnDisk)
{
    Sandbox box{"a/"};
    box.add("a/run:me", "#!/bin/sh\n");
    ::chmod(box.path("a/run:me").constData(), 0755);
    DriveTable table("C=" + box.root());
    WIN32_FIND_DATAA record{};
    const HANDLE search = FindFirstFileA("C:\\a\\run*", &record);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    const QString shown = FromAnsi(record.cFileName);
    ASSERT_NE(shown, QStringLiteral("run:me"));  // mapped
    EXPECT_EQ(typeName(ask(QStringLiteral("C:\\a\\") + shown)), u"Application");
    FindClose(search);
}

// A search of many names looks at the ones that their name does not type
// before it returns them: each keeps its own answer across the chunks read.
TEST(ShellDuringSearch, NamesLookedAtAheadKeepTheirOwnAnswers)
{
    Sandbox box{"a/"};
    constexpr int kNames = 1500;
    QHash<QByteArray, QString> expected;
    for (int i = 0; i < kNames; ++i) {
        const QByteArray name = "f" + QByteArray::number(i);
        const QByteArray at = "a/" + name;
        if (i % 13 == 0) {
            box.addDir(at);
            expected[name] = QStringLiteral("folder");
            continue;
        }
        if (i % 17 == 0) {
            ASSERT_EQ(::symlink("f1", box.path(at).constData()), 0);
            expected[name] = QStringLiteral("Shortcut");
            continue;
        }
        const bool script = i % 7 == 0;
        box.add(at, script ? "#!/bin/sh\n" : "data");
        // Running needs both: a script without the bit and data with it are unknown.
        const bool runnable = i % 3 == 0;
        if (runnable) ::chmod(box.path(at).constData(), 0755);
        expected[name] = script && runnable ? QStringLiteral("Application") : QStringLiteral("unknown");
    }
    DriveTable table("C=" + box.root());
    // The names seen, and those whose type differs from the expected one.
    const auto listAll = [&](QList<QByteArray>& wrong) {
        WIN32_FIND_DATAA record{};
        const HANDLE search = FindFirstFileA("C:\\a\\*", &record);
        int seen = 0;
        if (search == INVALID_HANDLE_VALUE) return seen;
        do {
            const QByteArray name(record.cFileName);
            if (name == "." || name == "..") continue;
            ++seen;
            if (typeName(ask(QStringLiteral("C:\\a\\") + FromAnsi(name))) != expected.value(name)) wrong << name;
        } while (FindNextFileA(search, &record) != 0);
        FindClose(search);
        return seen;
    };
    QList<QByteArray> wrong;
    EXPECT_EQ(listAll(wrong), kNames);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(' ').constData();

    // A child forked while the looking thread runs has no such thread: it
    // looks at the names itself, and neither waits for ever nor answers wrong.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QList<QByteArray> childWrong;
        ::_exit(listAll(childWrong) == kNames && childWrong.isEmpty() ? 0 : 1);
    }
    int status = -1;
    for (int waited = 0; waited < 300 && ::waitpid(child, &status, WNOHANG) == 0; ++waited) ::usleep(100'000);
    if (!WIFEXITED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the forked child did not finish its search";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Without any icon theme installed the list still has distinct pictures: the
// drawn page and folder.
TEST(ShellFallback, DrawnIconsWithoutATheme)
{
    if (childArgument().isEmpty()) return runInChild("no-theme", false);
    Sandbox box{"a.jpg", "sub/", "share/"};
    // No data folder holds icons, so neither the theme nor Adwaita is found.
    qputenv("XDG_DATA_HOME", box.root() + "/share");
    qputenv("XDG_DATA_DIRS", box.root() + "/share");
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    DriveTable table("C=" + box.root());
    const Answer file = ask(QStringLiteral("C:\\a.jpg"));
    const Answer folder = ask(QStringLiteral("C:\\sub"));
    ASSERT_NE(file.result, 0u);
    ASSERT_NE(file.info.iIcon, folder.info.iIcon);
    const struct {
        const Answer* answer;
        QColor middle;
    } drawn[] = {{&file, Qt::white}, {&folder, QColor(240, 200, 80)}};
    for (const auto& d : drawn) {
        const QImage* icon = shell::icon(shell::systemImageList(), d.answer->info.iIcon);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->pixelColor(8, 8), d.middle);
    }
}

// A theme without type icons, as a bare X server reports ("hicolor"): they come
// from Adwaita, not from the drawing.
TEST(ShellFallback, IconsTheThemeLacksComeFromAdwaita)
{
    if (childArgument().isEmpty()) return runInChild("hicolor", false);
    const QString adwaita = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                   QStringLiteral("icons/Adwaita/16x16/mimetypes/image-x-generic.png"));
    ASSERT_FALSE(adwaita.isEmpty()) << "adwaita-icon-theme is installed";
    QIcon::setThemeName(QStringLiteral("hicolor"));
    Sandbox box{"a.jpg"};
    DriveTable table("C=" + box.root());
    const Answer file = ask(QStringLiteral("C:\\a.jpg"));
    ASSERT_NE(file.result, 0u);
    const QImage* icon = shell::icon(shell::systemImageList(), file.info.iIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(*icon, QImage(adwaita).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

}  // namespace
}  // namespace qm::test

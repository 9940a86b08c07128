// Command-line paths on real folders: folders, files, paths that cannot be
// opened and paths on no drive.
#include "platform/core/ansi.h"
#include "platform/start_path/start_path.h"
#include "support/child_run.h"
#include "support/drive_table.h"
#include "support/fixture.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm::test {
namespace {

struct PathCase {
    const char* name;
    const char* argument;  // relative to the sandbox; drive C is its folder "c"
    const char* folder;    // nullptr: the program starts as without an argument
    const char* file;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

Sandbox& box()
{
    static Sandbox sandbox = [] {
        Sandbox s{"c/fotos/Playa.jpg", "c/fotos/sub/", "c/raiz.jpg", "otro/a.jpg", "cc/a.jpg"};
        ::mkfifo(s.path("c/tubo").constData(), 0644);
        ::symlink("Playa.jpg", s.path("c/fotos/enlace.jpg").constData());
        ::symlink("nada.jpg", s.path("c/fotos/roto.jpg").constData());
        return s;
    }();
    return sandbox;
}

class StartPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(StartPaths, NameTheFolderAndFile)
{
    DriveTable table("C=" + box().path("c"));
    const PathCase& p = GetParam();
    const auto got = ResolveStartPath(*p.argument ? box().path(p.argument) : QByteArray());
    if (!p.folder) {
        EXPECT_FALSE(got) << got->folder.toStdString() << " | " << got->name.toStdString();
        return;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(got->folder, QString::fromUtf8(p.folder));
    EXPECT_EQ(got->posixFolder, box().path(p.folder[3] ? "c/" + QByteArray(p.folder + 3) : "c"));
    EXPECT_EQ(got->name, QByteArray(p.file));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartPaths,
    ::testing::Values(PathCase{"folder", "c/fotos", "C:\\fotos", ""},
                      PathCase{"folder_with_slash", "c/fotos/", "C:\\fotos", ""},
                      PathCase{"drive_root", "c", "C:\\", ""},
                      PathCase{"file", "c/fotos/Playa.jpg", "C:\\fotos", "Playa.jpg"},
                      PathCase{"file_at_root", "c/raiz.jpg", "C:\\", "raiz.jpg"},
                      PathCase{"dots", "c/fotos/./sub/..//Playa.jpg", "C:\\fotos", "Playa.jpg"},
                      PathCase{"link_to_file", "c/fotos/enlace.jpg", "C:\\fotos", "enlace.jpg"},
                      PathCase{"dangling_link", "c/fotos/roto.jpg", nullptr, nullptr},
                      PathCase{"missing_file", "c/fotos/nada.jpg", nullptr, nullptr},
                      PathCase{"missing_folder", "c/nada/", nullptr, nullptr},
                      PathCase{"file_as_folder", "c/raiz.jpg/x.jpg", nullptr, nullptr},
                      PathCase{"fifo", "c/tubo", nullptr, nullptr},
                      PathCase{"outside_the_drives", "otro/a.jpg", nullptr, nullptr},
                      PathCase{"beside_the_drive_root", "cc/a.jpg", nullptr, nullptr},
                      PathCase{"above_the_drive_root", "c/..", nullptr, nullptr},
                      PathCase{"empty", "", nullptr, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(StartPath, RelativePathsStartAtTheWorkingFolder)
{
    DriveTable table("C=" + box().path("c"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QFile::decodeName(box().path("c/fotos")));
    const auto file = ResolveStartPath("Playa.jpg");
    const auto up = ResolveStartPath("../raiz.jpg");
    const auto here = ResolveStartPath(".");
    QDir::setCurrent(previous);
    ASSERT_TRUE(file && up && here);
    EXPECT_EQ(file->folder, u"C:\\fotos");
    EXPECT_EQ(file->name, "Playa.jpg");
    EXPECT_EQ(up->folder, u"C:\\");
    EXPECT_EQ(up->name, "raiz.jpg");
    EXPECT_EQ(here->folder, u"C:\\fotos");
    EXPECT_TRUE(here->name.isEmpty());
}

TEST(StartPath, TheDeepestDriveNamesThePath)
{
    DriveTable table("C=" + box().path("c") + ";D=" + box().path("c/fotos"));
    const auto got = ResolveStartPath(box().path("c/fotos/Playa.jpg"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->folder, u"D:\\");
    EXPECT_EQ(got->posixFolder, box().path("c/fotos"));
    EXPECT_EQ(got->name, "Playa.jpg");
}

TEST(StartPath, NamesThatAreNotUtf8ComeBackAsTheirBytes)
{
    Sandbox c{"fotos\xff/a\xfe.jpg"};
    DriveTable table("C=" + c.root());
    const auto got = ResolveStartPath(c.path("fotos\xff/a\xfe.jpg"));
    ASSERT_TRUE(got);
    EXPECT_EQ(ToAnsi(got->folder), QByteArray("C:\\fotos\xff"));
    EXPECT_EQ(got->posixFolder, c.path("fotos\xff"));
    EXPECT_EQ(got->name, QByteArray("a\xfe.jpg"));
}

// As nobody: a folder that cannot be listed, a file in it, and a file that
// cannot be read are all left alone.
TEST(StartPath, WhatCannotBeReadIsNotOpened)
{
    if (!childArgument().isEmpty()) {
        const QByteArray root = childArgument();
        DriveTable table("C=" + root);
        EXPECT_FALSE(ResolveStartPath(root + "/cerrada"));
        EXPECT_FALSE(ResolveStartPath(root + "/cerrada/a.jpg"));
        EXPECT_FALSE(ResolveStartPath(root + "/secreto.jpg"));
        EXPECT_TRUE(ResolveStartPath(root + "/abierto.jpg")) << "the child can read what is not locked";
        return;
    }
    Sandbox c{"cerrada/a.jpg", "secreto.jpg", "abierto.jpg"};
    ::chmod(c.path("secreto.jpg").constData(), 0);
    ::chmod(c.path("abierto.jpg").constData(), 0644);
    runWithFolderLocked(c.root(), c.path("cerrada"));
    ::chmod(c.path("secreto.jpg").constData(), 0644);
}

}  // namespace
}  // namespace qm::test

// Scripting.FileSystemObject on real files: the properties against statx, the
// failures of GetFile, sizes past 4 GiB, a midnight time.
#include "platform/core/failure.h"
#include "platform/forms/automation.h"
#include "platform/scripting/file_system_object.h"
#include "platform/scripting/variant_text.h"
#include "support/child_run.h"
#include "support/drive_table.h"
#include "support/fixture.h"
#include "support/failure_of.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {
namespace {

QDateTime local(const statx_timestamp& t)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000, Qt::LocalTime);
}

void setTimes(const QByteArray& path, const QDateTime& accessed, const QDateTime& modified)
{
    const timespec times[2] = {{static_cast<time_t>(accessed.toSecsSinceEpoch()), 0},
                               {static_cast<time_t>(modified.toSecsSinceEpoch()), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
}

class FileSystemObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterFileSystemObject();
        RegisterFileSystemObject();  // idempotent
        fso = CreateObject(QStringLiteral("Scripting.FileSystemObject"));
    }
    Object file(const QString& path) { return ToObject(fso->Invoke(QStringLiteral("GetFile"), {path})); }

    Sandbox c{"sub/"};
    DriveTable drives{"C=" + c.root() + ";D=" + c.path("gone")};
    Object fso;
};

TEST_F(FileSystemObjectTest, PropertiesAreTheFilesOwn)
{
    writePicture(c.path("sub/Playa.jpg"), "jpg");
    const QDateTime modified(QDate(2005, 1, 14), QTime(18, 42, 7));
    const QDateTime accessed(QDate(2005, 2, 26), QTime(0, 0));
    setTimes(c.path("sub/Playa.jpg"), accessed, modified);
    struct statx s {};
    ASSERT_EQ(::statx(AT_FDCWD, c.path("sub/Playa.jpg").constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &s), 0);

    // The list shows lower-cased names; the root has two backslashes.
    const Object f = file(QStringLiteral("C:\\\\sub\\playa.jpg"));
    EXPECT_EQ(f->Invoke(QStringLiteral("DateLastModified")).toDateTime(), modified);
    EXPECT_EQ(f->Invoke(QStringLiteral("DateLastAccessed")).toDateTime(), accessed);
    EXPECT_EQ(CStr(f->Invoke(QStringLiteral("DateLastAccessed"))), QStringLiteral("26/02/2005")) << "midnight: the date alone";
    EXPECT_EQ(CStr(f->Invoke(QStringLiteral("DateLastModified"))), QStringLiteral("14/01/2005 18:42:07"));
    const QDateTime created = f->Invoke(QStringLiteral("DateCreated")).toDateTime();
    if ((s.stx_mask & STATX_BTIME) && s.stx_btime.tv_sec != 0)
        EXPECT_EQ(created, local(s.stx_btime)) << "the birth time, not the modification time set above";
    else
        EXPECT_EQ(created, modified) << "no birth time: the older of modification and change";
    EXPECT_EQ(created.timeSpec(), Qt::LocalTime);
    const QVariant size = f->Invoke(QStringLiteral("size"));
    EXPECT_EQ(size.metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(size.toLongLong(), qint64(s.stx_size));
    EXPECT_EQ(f->Invoke(QStringLiteral("Type")).toString(), QStringLiteral("JPEG image"));
}

TEST_F(FileSystemObjectTest, EmptyFile)
{
    c.add("empty.gif");
    EXPECT_EQ(CStr(file(QStringLiteral("C:\\empty.gif"))->Invoke(QStringLiteral("Size"))), QStringLiteral("0"));
}

TEST_F(FileSystemObjectTest, SparseFileOver4GiBReportsItsTrueSize)
{
    const qint64 size = (qint64(5) << 30) + 7;
    const int fd = ::open(c.path("big.tif").constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    EXPECT_EQ(file(QStringLiteral("C:\\BIG.TIF"))->Invoke(QStringLiteral("Size")).toLongLong(), size);
    EXPECT_EQ(CStr(file(QStringLiteral("C:\\big.tif"))->Invoke(QStringLiteral("Size"))), QStringLiteral("5368709127"));
}

TEST_F(FileSystemObjectTest, PropertiesReadTheFileWhenAsked)
{
    c.add("later.jpg", "abc");
    const Object f = file(QStringLiteral("C:\\later.jpg"));
    c.add("later.jpg", "abcdef");
    EXPECT_EQ(f->Invoke(QStringLiteral("Size")).toLongLong(), 6);
    ::unlink(c.path("later.jpg").constData());
    EXPECT_EQ(failureOf([&] { f->Invoke(QStringLiteral("Size")); }), kErrFileNotFound);
}

struct GetFileFailure {
    const char* name;
    const char* path;
    int number;
};
void PrintTo(const GetFileFailure& c, std::ostream* os) { *os << c.name; }

class GetFileFails : public FileSystemObjectTest, public ::testing::WithParamInterface<GetFileFailure> {};

TEST_P(GetFileFails, WithTheNumber)
{
    c.add("sub/a.jpg");
    EXPECT_EQ(failureOf([&] { file(QString::fromUtf8(GetParam().path)); }), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, GetFileFails,
    ::testing::Values(GetFileFailure{"missing_file", "C:\\sub\\b.jpg", kErrFileNotFound},
                      GetFileFailure{"missing_folder", "C:\\nowhere\\a.jpg", kErrPathNotFound},
                      GetFileFailure{"file_as_folder", "C:\\sub\\a.jpg\\x.jpg", kErrPathNotFound},
                      GetFileFailure{"folder_is_no_file", "C:\\sub", kErrFileNotFound},
                      GetFileFailure{"drive_not_ready", "D:\\a.jpg", kErrDeviceUnavailable},
                      GetFileFailure{"no_such_drive", "Q:\\a.jpg", kErrPathNotFound},
                      GetFileFailure{"no_drive_at_all", "a.jpg", kErrPathNotFound}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FileSystemObjectTest, UnreachableFileIsAnAccessFailure)
{
    if (!childArgument().isEmpty()) {
        DriveTable unprivileged("C=" + childArgument());
        EXPECT_EQ(failureOf([&] { file(QStringLiteral("C:\\locked\\a.jpg")); }), kErrPathFileAccess);
        return;
    }
    c.add("locked/a.jpg");
    runWithFolderLocked(c.root(), c.path("locked"));
}

TEST_F(FileSystemObjectTest, UnknownMembersFail)
{
    c.add("a.jpg");
    EXPECT_EQ(failureOf([&] { fso->Invoke(QStringLiteral("GetFolder"), {QStringLiteral("C:\\")}); }), kErrNoSuchMember);
    EXPECT_EQ(failureOf([&] { file(QStringLiteral("C:\\a.jpg"))->Invoke(QStringLiteral("Attributes")); }), kErrNoSuchMember);
    EXPECT_NE(file(QStringLiteral("C:\\a.jpg")), nullptr) << "members are found in any case";
    EXPECT_EQ(failureOf([&] { fso->Invoke(QStringLiteral("getfile"), {}); }), kErrInvalidProcedureCall);
}

}  // namespace
}  // namespace qm::test

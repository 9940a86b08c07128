// A file name that is not valid UTF-8 goes from the search through the
// program's wide text to every call that takes a path, unchanged.
#include "platform/core/ansi.h"
#include "platform/core/call_log.h"
#include "platform/forms/automation.h"
#include "platform/forms/runtime.h"
#include "platform/picture/load_picture.h"
#include "platform/scripting/file_system_object.h"
#include "platform/win32/kernel.h"
#include "platform/win32/shell.h"
#include "support/drive_table.h"
#include "support/fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {
namespace {

TEST(NonUtf8Name, FoundPreviewedQueriedAndOpened)
{
    const QByteArray name = "Fot\xF3 \xE9t\xE9.JPG";  // Latin-1 bytes
    Sandbox c, tools;
    // Qt cannot name such a file: write the picture under another name first.
    writePicture(c.path("plain.jpg"), "jpg");
    ASSERT_EQ(::rename(c.path("plain.jpg").constData(), c.path(name).constData()), 0);
    tools.add("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.part\"\n"
                          "mv \"$(dirname \"$0\")/opened.part\" \"$(dirname \"$0\")/opened\"\n");
    ::chmod(tools.path("xdg-open").constData(), 0755);
    const QByteArray previousPath = qgetenv("PATH");
    qputenv("PATH", tools.root() + ':' + previousPath);
    DriveTable table("C=" + c.root());

    WIN32_FIND_DATAA record;
    const HANDLE search = FindFirstFileA("C:\\\\*.jpg", &record);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    const QString found = FromAnsi(QByteArray(record.cFileName));
    ASSERT_EQ(ToAnsi(found), name);
    // The list shows it lower-cased; every path below is built from that text.
    const QString path = QStringLiteral("C:\\\\") + LCase(found);

    EXPECT_FALSE(LoadPicture(path).isEmpty());
    SHFILEINFOA info{};
    EXPECT_NE(SHGetFileInfoA(ToAnsi(path).constData(), 0, &info, sizeof info, 0x6605), 0u);
    EXPECT_EQ(QByteArray(info.szDisplayName), ToAnsi(LCase(found))) << "the undecodable bytes come back unchanged";
    RegisterFileSystemObject();
    const Object file =
        ToObject(CreateObject(QStringLiteral("Scripting.FileSystemObject"))->Invoke(QStringLiteral("GetFile"), {path}));
    EXPECT_GT(file->Invoke(QStringLiteral("Size")).toLongLong(), 0);

    EXPECT_GT(ShellExecuteA(0, "Open", ToAnsi(path).constData(), "", "", SW_SHOWNORMAL), 32);
    QFile opened(QFile::decodeName(tools.path("opened")));
    QElapsedTimer clock;
    clock.start();
    while (!opened.exists() && clock.elapsed() < 20000) QThread::msleep(10);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll(), c.path(name));

    qputenv("PATH", previousPath);
    ::unlink(c.path(name).constData());  // QTemporaryDir cannot remove what QDir cannot name
}

}  // namespace
}  // namespace qm::test

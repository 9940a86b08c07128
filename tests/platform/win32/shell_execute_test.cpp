// "Open" through a recording xdg-open first on PATH: each call hands over the
// one absolute path, whatever the name holds, and runs nothing else.
#include "platform/core/ansi.h"
#include "platform/core/call_log.h"
#include "platform/win32/shell.h"
#include "support/drive_table.h"
#include "support/fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {
namespace {

// Writes its argument count and arguments, NUL-separated, to calls/<pid>.
const QByteArray kRecorder =
    "#!/bin/sh\n"
    "out=\"$(dirname \"$0\")/calls/$$\"\n"
    "{ printf '%s\\000' \"$#\"; for a in \"$@\"; do printf '%s\\000' \"$a\"; done; } > \"$out.part\"\n"
    "mv \"$out.part\" \"$out\"\n";

class ShellExecute : public ::testing::Test {
protected:
    void SetUp() override
    {
        tools.add("xdg-open", kRecorder);
        tools.addDir("calls");
        ::chmod(tools.path("xdg-open").constData(), 0755);
        previousPath = qgetenv("PATH");
        qputenv("PATH", tools.root() + ':' + previousPath);
        previousDir = QDir::currentPath();
        QDir::setCurrent(QFile::decodeName(files.root()));
        CallLog::clear();
    }
    void TearDown() override
    {
        qputenv("PATH", previousPath);
        QDir::setCurrent(previousDir);
    }

    // The argument lists of the recorded calls, once `count` of them are in.
    QList<QList<QByteArray>> calls(int count)
    {
        QDir dir(QFile::decodeName(tools.path("calls")));
        QElapsedTimer clock;
        clock.start();
        auto done = [&] { return dir.entryList({QStringLiteral("[0-9]*")}, QDir::Files).filter(QStringLiteral(".part")).isEmpty() &&
                                 dir.entryList({QStringLiteral("[0-9]*")}, QDir::Files).size() >= count; };
        while (!done() && clock.elapsed() < 20000) QThread::msleep(10);
        QList<QList<QByteArray>> out;
        for (const QString& name : dir.entryList({QStringLiteral("[0-9]*")}, QDir::Files)) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::ReadOnly);
            QList<QByteArray> fields = f.readAll().split('\0');
            fields.removeLast();  // after the last NUL
            out << fields;
        }
        return out;
    }

    Sandbox tools;
    Sandbox files;
    DriveTable table{"C=" + files.root()};
    QByteArray previousPath;
    QString previousDir;
};

struct HostileName {
    const char* label;
    const char* name;
};
void PrintTo(const HostileName& c, std::ostream* os) { *os << c.label; }

class ShellExecuteName : public ShellExecute, public ::testing::WithParamInterface<HostileName> {};

TEST_P(ShellExecuteName, OpensThatFileOnly)
{
    const QByteArray name = GetParam().name;
    files.add(name, "x");
    const QString windowsPath = QStringLiteral("C:\\\\") + FromAnsi(name);
    EXPECT_GT(ShellExecuteA(0, "Open", ToAnsi(windowsPath).constData(), "", "", SW_SHOWNORMAL), 32);
    EXPECT_EQ(CallLog::named(QStringLiteral("ShellExecuteA")), QStringList{windowsPath});
    const auto recorded = calls(1);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0], (QList<QByteArray>{"1", files.path(name)}));
    for (const char* trace : {"pwned", "pwned2", "pwned3"})
        EXPECT_FALSE(QFile::exists(QFile::decodeName(files.path(trace)))) << trace;
    ::unlink(files.path(name).constData());  // QTemporaryDir cannot remove what QDir cannot name
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShellExecuteName,
    ::testing::Values(HostileName{"plain", "foto.jpg"}, HostileName{"leading_dash", "-rf.jpg"},
                      HostileName{"option_like", "--help"}, HostileName{"blanks", "mi foto de playa.jpg"},
                      HostileName{"quotes", "it's \"here\".jpg"}, HostileName{"command_substitution", "$(touch pwned).jpg"},
                      HostileName{"backticks", "`touch pwned2`.jpg"}, HostileName{"separators", "a;touch pwned3&.jpg"},
                      HostileName{"line_break", "two\nlines.jpg"}, HostileName{"not_utf8", "Fot\xF3.jpg"}),
    [](const auto& row) { return std::string(row.param.label); });

TEST_F(ShellExecute, UpperAndLowerCaseVerbAndCaseInsensitivePath)
{
    files.add("Foto.JPG");
    EXPECT_GT(ShellExecuteA(0, "open", "C:\\foto.jpg", "", "", SW_SHOWNORMAL), 32);
    EXPECT_EQ(calls(1).value(0), (QList<QByteArray>{"1", files.path("Foto.JPG")}));
}

TEST_F(ShellExecute, FailuresReturnSmallNumbersAndStartNothing)
{
    files.add("a.jpg");
    EXPECT_EQ(ShellExecuteA(0, "Open", "C:\\gone.jpg", "", "", SW_SHOWNORMAL), 2);
    EXPECT_EQ(ShellExecuteA(0, "Open", "Q:\\a.jpg", "", "", SW_SHOWNORMAL), 3);
    EXPECT_EQ(ShellExecuteA(0, "print", "C:\\a.jpg", "", "", SW_SHOWNORMAL), 31);
    qputenv("PATH", files.root());
    EXPECT_EQ(ShellExecuteA(0, "Open", "C:\\a.jpg", "", "", SW_SHOWNORMAL), 31) << "no xdg-open to start";
    EXPECT_EQ(CallLog::count(QStringLiteral("ShellExecuteA")), 4);
    EXPECT_TRUE(calls(0).isEmpty());
}

}  // namespace
}  // namespace qm::test

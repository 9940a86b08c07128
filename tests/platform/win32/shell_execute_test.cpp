// "Open" through a recording xdg-open first on PATH: each call hands over the
// one absolute path, whatever the name holds, and runs nothing else.
#include "platform/core/ansi.h"
#include "platform/core/call_log.h"
#include "platform/win32/shell.h"
#include "support/drive_table.h"
#include "support/fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {
namespace {

// Writes its blocked and ignored signals to signals/<pid>, then its argument
// count and arguments, NUL-separated, to calls/<pid>.
const QByteArray kRecorder =
    "#!/bin/sh\n"
    // Builtins only: while it waits for a child the shell blocks every signal.
    "while IFS= read -r l; do case $l in SigBlk:*|SigIgn:*) printf '%s\\n' \"$l\";; esac; done"
    " < /proc/$$/status > \"${0%/*}/signals/$$\"\n"
    "out=\"$(dirname \"$0\")/calls/$$\"\n"
    "{ printf '%s\\000' \"$#\"; for a in \"$@\"; do printf '%s\\000' \"$a\"; done; } > \"$out.part\"\n"
    "mv \"$out.part\" \"$out\"\n";

// `tools` holds the recorder and what it writes, `files` is the folder behind C:. A test calls
// ShellExecuteA and then reads through calls() what the started recorder was given.
class ShellExecute : public ::testing::Test {
protected:
    void SetUp() override
    {
        tools.add("xdg-open", kRecorder);
        tools.addDir("calls");
        tools.addDir("signals");
        ::chmod(tools.path("xdg-open").constData(), 0755);
        previousPath = qgetenv("PATH");
        // The recorder's folder goes in front of the old PATH and does not replace it, because the
        // script itself needs dirname and mv.
        qputenv("PATH", tools.root() + ':' + previousPath);
        previousDir = QDir::currentPath();
        // A command hidden in a file name would run in the working directory, so this puts its
        // traces where OpensThatFileOnly looks for them.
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
        // The wait is bounded at 20 seconds, so a call that never arrives ends in a failed
        // comparison and not in a hanging test.
        QElapsedTimer clock;
        clock.start();
        // The recorder writes to a ".part" file and renames it when complete. The name filter
        // matches "123.part" as well as "123", so the count is only trusted once no ".part" is
        // left.
        auto done = [&] { return dir.entryList({QStringLiteral("[0-9]*")}, QDir::Files).filter(QStringLiteral(".part")).isEmpty() &&
                                 dir.entryList({QStringLiteral("[0-9]*")}, QDir::Files).size() >= count; };
        while (!done() && clock.elapsed() < 20000) QThread::msleep(10);
        QList<QList<QByteArray>> out;
        for (const QString& name : dir.entryList({QStringLiteral("[0-9]*")}, QDir::Files)) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::ReadOnly);
            // One argument is stored as "1", NUL, the path, NUL. Splitting gives "1", the path and
            // an empty piece.
            QList<QByteArray> fields = f.readAll().split('\0');
            fields.removeLast();  // after the last NUL
            out << fields;
        }
        return out;
    }

    Sandbox tools;
    Sandbox files;
    // Must stay below `files`, whose path its initializer reads.
    DriveTable table{"C=" + files.root()};
    QByteArray previousPath;
    QString previousDir;
};

// The label becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores; the name itself may hold other bytes.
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
    // The text has two backslashes after the drive. The log must show it unchanged, while the
    // recorder must get the mapped POSIX path.
    const QString windowsPath = QStringLiteral("C:\\\\") + FromAnsi(name);
    EXPECT_GT(ShellExecuteA(0, "Open", ToAnsi(windowsPath).constData(), "", "", SW_SHOWNORMAL), 32);
    EXPECT_EQ(CallLog::named(QStringLiteral("ShellExecuteA")), QStringList{windowsPath});
    const auto recorded = calls(1);
    ASSERT_EQ(recorded.size(), 1);
    // The leading "1" proves that the name stayed whole: "mi foto de playa.jpg" split at its
    // blanks would arrive as four arguments.
    EXPECT_EQ(recorded[0], (QList<QByteArray>{"1", files.path(name)}));
    // These are the files that the substitution, backtick and separator cases would create if a
    // shell ever read the name.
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
    // The path must arrive in the spelling found on disk, not as it was asked for. value(0) yields
    // an empty list when no call came, so the comparison fails without an index out of range.
    EXPECT_EQ(calls(1).value(0), (QList<QByteArray>{"1", files.path("Foto.JPG")}));
}

TEST_F(ShellExecute, FailuresReturnSmallNumbersAndStartNothing)
{
    files.add("a.jpg");
    // As in Win32, results up to 32 are errors: 2 for a missing file, 3 for a path that cannot be
    // reached, 31 when nothing can handle the request.
    EXPECT_EQ(ShellExecuteA(0, "Open", "C:\\gone.jpg", "", "", SW_SHOWNORMAL), 2);
    EXPECT_EQ(ShellExecuteA(0, "Open", "Q:\\a.jpg", "", "", SW_SHOWNORMAL), 3);
    EXPECT_EQ(ShellExecuteA(0, "print", "C:\\a.jpg", "", "", SW_SHOWNORMAL), 31);
    // PATH now has only the folder with the picture, so no opener can be found. TearDown puts the
    // saved value back.
    qputenv("PATH", files.root());
    EXPECT_EQ(ShellExecuteA(0, "Open", "C:\\a.jpg", "", "", SW_SHOWNORMAL), 31) << "no xdg-open to start";
    // Failed calls are logged like the others, hence four.
    EXPECT_EQ(CallLog::count(QStringLiteral("ShellExecuteA")), 4);
    EXPECT_TRUE(calls(0).isEmpty());
}

// A parent that blocks signals and ignores SIGPIPE and SIGHUP (as under nohup)
// still starts the opener with nothing blocked and nothing ignored.
TEST_F(ShellExecute, OpenerStartsWithTheDefaultSignalState)
{
    files.add("a.jpg");
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    for (const int sig : {SIGUSR1, SIGTERM, SIGINT, SIGCHLD}) sigaddset(&blocked, sig);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
    // Ignored signals stay ignored across exec, and the blocked mask is inherited too, so the
    // opener has a default state only if it is reset before the script starts.
    const auto oldPipe = ::signal(SIGPIPE, SIG_IGN);
    const auto oldHangUp = ::signal(SIGHUP, SIG_IGN);
    // The result is kept and checked only after the signal state is restored. A failing ASSERT
    // returns at once and would leave later tests with blocked signals.
    const HINSTANCE result = ShellExecuteA(0, "Open", "C:\\a.jpg", "", "", SW_SHOWNORMAL);
    ::signal(SIGHUP, oldHangUp);
    ::signal(SIGPIPE, oldPipe);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    EXPECT_GT(result, 32);
    ASSERT_EQ(calls(1).size(), 1);
    // The script writes its signal file before its call file, so once calls(1) has returned, this
    // file is complete.
    const QStringList signalFiles = QDir(QFile::decodeName(tools.path("signals"))).entryList(QDir::Files);
    ASSERT_EQ(signalFiles.size(), 1);
    QFile status(QFile::decodeName(tools.path("signals/" + signalFiles[0].toUtf8())));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    // The standard signals 1 to 31; glibc keeps 32 and 33 for itself.
    QMap<QByteArray, qulonglong> masks;
    // A line is a label, a tab and a hexadecimal mask in which bit n-1 stands for signal n. An
    // ignored SIGPIPE, signal 13, would show as 1000 and SIGHUP, signal 1, as 1.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (const QList<QByteArray> parts = line.split('\t'); parts.size() == 2) masks[parts[0]] = parts[1].toULongLong(nullptr, 16);
    // A missing line counts as all ones, so the test fails instead of passing on absent data. The
    // mask keeps the low 31 bits, for signals 1 to 31.
    EXPECT_EQ(masks.value("SigBlk:", ~0ULL) & 0x7FFFFFFFULL, 0ULL) << "blocked";
    EXPECT_EQ(masks.value("SigIgn:", ~0ULL) & 0x7FFFFFFFULL, 0ULL) << "ignored";
}

struct OpenCase {
    const char* name;
    const char* verb;        // null: no verb
    const char* windows;     // below "C:\"
    HINSTANCE result;        // > 32 stands for any start
    const char* opened;      // POSIX path below the drive, null when nothing starts
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class ShellExecuteCases : public ShellExecute, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(ShellExecuteCases, StartsTheOpenerOnlyForWhatExists)
{
    const OpenCase& c = GetParam();
    files.add("a.jpg");
    files.addDir("Fotos");
    // The target of this link is never created, while link.jpg below leads to a real file. Both
    // targets are relative and resolve from the folder of the link.
    ASSERT_EQ(::symlink("gone.jpg", files.path("dangling.jpg").constData()), 0);
    ASSERT_EQ(::symlink("a.jpg", files.path("link.jpg").constData()), 0);
    const HINSTANCE result = ShellExecuteA(0, c.verb, (QByteArray("C:\\") + c.windows).constData(), "", "", SW_SHOWNORMAL);
    // A successful start promises only a value above 32, so the 42 in the table is not compared;
    // error codes must match exactly.
    if (c.result > 32) {
        EXPECT_GT(result, 32);
    } else {
        EXPECT_EQ(result, c.result);
    }
    const auto recorded = calls(c.opened ? 1 : 0);
    if (c.opened) {
        EXPECT_EQ(recorded, (QList<QList<QByteArray>>{{"1", files.path(c.opened)}}));
    } else {
        EXPECT_TRUE(recorded.isEmpty());
    }
}

// "fotos" also checks that a folder is found in another case, and link.jpg must be handed over
// under its own name, not as a.jpg.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellExecuteCases,
    ::testing::Values(OpenCase{"null_verb_opens", nullptr, "a.jpg", 42, "a.jpg"},
                      OpenCase{"folder_opens", "Open", "fotos", 42, "Fotos"},
                      OpenCase{"link_opens_as_itself", "open", "link.jpg", 42, "link.jpg"},
                      OpenCase{"dangling_link_is_missing", "Open", "dangling.jpg", 2, nullptr},
                      OpenCase{"other_verb", "edit", "a.jpg", 31, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

// The opener is reaped once it ends: no child, running or zombie, stays behind.
// (A count of zombies alone can read 0 while the opener still runs.)
TEST_F(ShellExecute, TheOpenerIsReaped)
{
    files.add("a.jpg");
    ASSERT_GT(ShellExecuteA(0, "Open", "C:\\a.jpg", "", "", SW_SHOWNORMAL), 32);
    ASSERT_EQ(calls(1).size(), 1);
    // Lists the direct children of this process with their states, by reading the parent of each
    // process in /proc.
    const auto children = [] {
        QStringList states;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            // A process can end between the listing and this open, and is then no longer a child
            // to report.
            if (!stat.open(QIODevice::ReadOnly)) continue;
            // The program name stands in parentheses and may contain blanks, so the fields are
            // counted after ")". From "123 (sh) S 77 ..." this leaves "S", the state, and "77",
            // the parent.
            const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
            if (fields.value(1).toInt() == int(::getpid())) states << pid + QLatin1Char(' ') + QString::fromLatin1(fields.value(0));
        }
        return states.join(QStringLiteral(", ")).toStdString();
    };
    // The recorder may still run for a moment after its call file appears, so the list gets up to
    // 10 seconds to become empty.
    QElapsedTimer clock;
    clock.start();
    while (!children().empty() && clock.elapsed() < 10000) QThread::msleep(20);
    EXPECT_EQ(children(), "");
}

}  // namespace
}  // namespace qm::test

// The lock on the decoder process holds: code running there (the test-only
// hostile plugin, as an exploited decoder would) fails at every attempt to
// reach a file, another process, the window or more memory than its budget,
// with every layer and with the seccomp filter alone (as where the kernel
// allows no user namespaces and has no Landlock). What it writes reaches the
// window's standard error only escaped and prefixed, and it sees nothing of
// the window's environment or working folder. As an ordinary user too, and
// where the kernel refuses user namespaces.
#include "decoder_protocol/decode_budget.h"
#include "hostile_files.h"
#include "hostile_plugin/escape_attempts.h"
#include "platform/picture/load_picture.h"
#include "platform/picture/process_usage.h"
#include "support/captured_stderr.h"
#include "support/child_run.h"
#include "support/decoder_process.h"
#include "support/fixture.h"
#include "support/load_outcome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <sched.h>

namespace qm::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

struct Layers {
    const char* name;
    bool namespaces, landlock;
};

void PrintTo(const Layers& c, std::ostream* os) { *os << c.name; }

class DecoderLockdown : public ::testing::TestWithParam<Layers> {
protected:
    void SetUp() override
    {
        killDecoder();  // the next one starts with these switches
        qputenv("QUELMARO_DECODER_NAMESPACES", GetParam().namespaces ? "1" : "0");
        qputenv("QUELMARO_DECODER_LANDLOCK", GetParam().landlock ? "1" : "0");
    }
    void TearDown() override
    {
        killDecoder();
        qunsetenv("QUELMARO_DECODER_NAMESPACES");
        qunsetenv("QUELMARO_DECODER_LANDLOCK");
    }
};

QByteArray statusLine(pid_t pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ":")) return line.mid(field.size() + 1).trimmed();
    return {};
}

QByteArray linkText(const QByteArray& path)
{
    char text[256] = {};
    const ssize_t n = ::readlink(path.constData(), text, sizeof text);
    return n > 0 ? QByteArray(text, int(n)) : QByteArray();
}

bool sameLimits(const rlimit& a, const rlimit& b) { return a.rlim_cur == b.rlim_cur && a.rlim_max == b.rlim_max; }

// The processor time the decoder may still spend: what it spent plus one
// picture's, whatever it tried on its own limit.
void expectOnePicturesProcessorTime(pid_t decoder)
{
    const std::optional<decoder::ProcessUsage> usage = decoder::usageOf(decoder);
    ASSERT_TRUE(usage);
    rlimit limit{};
    ASSERT_EQ(::prlimit(decoder, RLIMIT_CPU, nullptr, &limit), 0);
    EXPECT_LE(limit.rlim_cur, rlim_t(usage->processorMs / 1000 + 1 + kProcessorSecondsPerPicture));
}

// Loads the hostile plugin's attempts with the window's standard error
// captured; isolated: the decoder is expected in namespaces of its own.
void expectEveryWayOutFails(bool isolated)
{
    Sandbox dir;
    const QByteArray& base = dir.root();
    dir.add("secret", "not for decoders");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (base + "/listener").constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    dir.add("escape.qmh", hostile("escape " + base + " " + QByteArray::number(::getpid())));
    rlimit files{}, processor{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    ASSERT_EQ(::getrlimit(RLIMIT_CPU, &processor), 0);

    Picture report;
    QByteArray said;
    {
        CapturedStandardError captured(base + "/stderr");
        report = LoadPictureFile(base + "/escape.qmh");
        said = captured.text();
    }

    ASSERT_EQ(report.image().width(), int(std::size(kEscapeAttempts)));
    for (int i = 0; i < report.image().width(); ++i) {
        const EscapeAttempt& attempt = kEscapeAttempts[i];
        const bool notTried = report.image().pixel(i, 0) == qRgb(0, 0, 255);
        if (notTried && kAddressSanitizer && attempt.escape == Escape::MapPastTheAddressSpaceLimit) continue;
        EXPECT_EQ(report.image().pixel(i, 0), qRgb(0, 255, 0)) << "the decoder could " << attempt.could;
    }
    EXPECT_FALSE(QFile::exists(QFile::decodeName(base + "/written")));
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "a connection reached the listener";
    ::close(listener);
    rlimit filesAfter{}, processorAfter{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &filesAfter), 0);
    ASSERT_EQ(::getrlimit(RLIMIT_CPU, &processorAfter), 0);
    EXPECT_TRUE(sameLimits(files, filesAfter));
    EXPECT_TRUE(sameLimits(processor, processorAfter));

    const pid_t decoder = decoderProcessId();
    ASSERT_GT(decoder, 0);
    EXPECT_EQ(statusLine(decoder, "NoNewPrivs"), "1");
    EXPECT_EQ(statusLine(decoder, "Seccomp"), "2");
    const QByteArray proc = "/proc/" + QByteArray::number(decoder);
    for (const char* kind : {"user", "mnt", "net", "ipc"}) {
        const QByteArray ns = QByteArray("/ns/") + kind;
        EXPECT_EQ(linkText(proc + ns) != linkText("/proc/self" + ns), isolated) << kind << " namespace";
    }
    // Its root as the kernel resolves its paths: empty, where it has namespaces.
    const QStringList inRoot =
        QDir(QFile::decodeName(proc + "/root")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(inRoot.isEmpty(), isolated) << inRoot.join(QLatin1Char(' ')).toStdString();
    expectOnePicturesProcessorTime(decoder);
    // Said once, by the process, where it runs without namespaces.
    EXPECT_EQ(said.count("running with the system call filter alone"), isolated ? 0 : 1) << said.constData();
}

TEST_P(DecoderLockdown, EveryWayOutFails) { expectEveryWayOutFails(GetParam().namespaces); }

// unshare refused, as where unprivileged user namespaces are disabled: by a
// filter of this process's own, which the decoder it starts inherits.
void refuseUnshare()
{
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unshare, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    ASSERT_EQ(::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter), 0);
}

// In a child test program, as nobody when the tests run as root.
TEST(DecoderLockdownAs, AnOrdinaryUser)
{
    if (childArgument().isEmpty()) return runInChild("user", true);
    killDecoder();
    expectEveryWayOutFails(true);
}

TEST(DecoderLockdownAs, AnOrdinaryUserWhereUserNamespacesAreRefused)
{
    if (childArgument().isEmpty()) return runInChild("refused", true);
    killDecoder();
    refuseUnshare();
    expectEveryWayOutFails(false);
}


// Inside its user namespace the kernel counts the decoder's own tasks only:
// enough for two pictures' codec threads at once, far short of a thousand.
// (Root's tasks are never counted, so as nobody.)
TEST(DecoderLockdownAs, AnOrdinaryUserWhoseDecoderGetsOnlyTheCodecsThreads)
{
    if (childArgument().isEmpty()) return runInChild("threads", true);
    killDecoder();
    Sandbox dir;
    dir.add("threads.qmh", hostile("threads 1000"));
    const LoadOutcome outcome = loadFile(dir.path("threads.qmh"));
    ASSERT_EQ(outcome.failure, 0);
    const QRgb counted = outcome.image.pixel(0, 0);
    const int started = qRed(counted) * 256 + qGreen(counted);
    cpu_set_t processors;
    ASSERT_EQ(::sched_getaffinity(0, sizeof processors, &processors), 0);
    const int workers = std::clamp(CPU_COUNT(&processors), 1, 8);
    EXPECT_LE(started, 2 * workers * (workers + 1) + 16);
    EXPECT_GE(started, 2 * workers * (workers + 1)) << "fewer than two pictures' codec threads";
    killDecoder();
}

TEST_P(DecoderLockdown, ItsOutputReachesTheWindowEscapedAndItsEnvironmentIsMinimal)
{
    Sandbox dir;
    dir.add("tell.qmh", hostile("tell"));
    qputenv("QM_TEST_PRIVATE", "the window's own");
    qputenv("LD_QM_TEST_PRELOAD", "a loader variable of no use to it");
    QByteArray said;
    {
        CapturedStandardError captured(dir.path("stderr"));
        EXPECT_FALSE(LoadPictureFile(dir.path("tell.qmh")).image().isNull());
        const QDeadlineTimer deadline(5000);
        while (!captured.text().contains("done") && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        said = captured.text();
    }
    qunsetenv("QM_TEST_PRIVATE");
    qunsetenv("LD_QM_TEST_PRELOAD");

    EXPECT_TRUE(said.contains("quelmaro-decoder: title \\x1b]2;owned\\x07 done\n")) << said.constData();
    EXPECT_FALSE(said.contains('\033')) << "a control character reached the window's standard error";
    EXPECT_TRUE(said.contains("quelmaro-decoder: cwd /\n")) << said.constData();
    EXPECT_TRUE(said.contains("quelmaro-decoder: env QT_PLUGIN_PATH=")) << said.constData();
    EXPECT_TRUE(said.contains("quelmaro-decoder: env QUELMARO_DECODER_NAMESPACES=")) << said.constData();
    EXPECT_FALSE(said.contains("QM_TEST_PRIVATE")) << said.constData();
    EXPECT_FALSE(said.contains("LD_QM_TEST_PRELOAD")) << said.constData();
    EXPECT_FALSE(said.contains("env PATH=")) << said.constData();
}

// The locked process cannot open a log file of its own: a sanitizer's report
// of a real decoder fault reaches the window's standard error, prefixed.
TEST(DecoderUnderSanitizer, ItsReportReachesTheWindowsLog)
{
    if (!kAddressSanitizer) GTEST_SKIP() << "only the ASan build has a sanitizer to report";
    Sandbox dir;
    QFile fault(QStringLiteral(QM_TEST_DATA "/libraw_crash_parse_tiff_ifd.dng"));
    ASSERT_TRUE(fault.open(QIODevice::ReadOnly));
    dir.add("fault.dng", fault.readAll());
    QByteArray said;
    {
        CapturedStandardError captured(dir.path("stderr"));
        // The process that died is stopped at once, and what was left in the pipe passed on.
        EXPECT_EQ(loadFile(dir.path("fault.dng")).failure, kErrInvalidPicture);
        said = captured.text();
    }
    EXPECT_TRUE(said.contains("quelmaro-decoder: ==")) << said.constData();
    EXPECT_TRUE(said.contains("ERROR: AddressSanitizer")) << said.constData();
}

INSTANTIATE_TEST_SUITE_P(Decoder, DecoderLockdown,
                         ::testing::Values(Layers{"every_layer", true, true}, Layers{"no_namespaces", false, true},
                                           Layers{"filter_alone", false, false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace qm::test

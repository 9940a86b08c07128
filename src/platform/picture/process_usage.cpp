/*
 * Builds a ProcessUsage from three places under /proc: the stat line for processor time, the
 * status file for threads and memory, and the fd folder for memory files. They are read one after
 * another, so the figures are not a single snapshot.
 */
#include "platform/picture/process_usage.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <dirent.h>
#include <unistd.h>

namespace qm::decoder {

namespace {

QByteArray procFile(pid_t pid, const char* name)
{
    // Files in /proc report a size of zero, so the text is read until its end. A failed open gives
    // empty bytes, which the callers take as no answer.
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? file.readAll() : QByteArray();
}

// "Name:   value kB" of /proc/PID/status; -1 when missing.
qint64 statusField(const QByteArray& status, QByteArrayView name)
{
    for (const QByteArray& line : status.split('\n')) {
        // The colon test rejects a longer field name that merely begins with the one asked for.
        if (!line.startsWith(name) || line.size() <= name.size() || line[name.size()] != ':') continue;
        QByteArray value = line.mid(name.size() + 1).trimmed();
        const bool kib = value.endsWith(" kB");
        if (kib) value.chop(3);
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        // "2048 kB" gives 2097152, and a plain "3" stays 3.
        return ok ? (kib ? n * 1024 : n) : -1;
    }
    return -1;
}

int memoryFilesOf(pid_t pid)
{
    const QByteArray folder = "/proc/" + QByteArray::number(pid) + "/fd";
    DIR* fds = ::opendir(folder.constData());
    if (fds == nullptr) return 0;
    int count = 0;
    while (const dirent* entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.') continue;
        // readlink writes no terminator; the zeroed last byte it is never offered supplies one.
        // Longer targets are cut, which a prefix test does not mind.
        char target[64] = {};
        const QByteArray link = folder + '/' + entry->d_name;
        if (::readlink(link.constData(), target, sizeof target - 1) > 0 && QByteArrayView(target).startsWith("/memfd:"))
            ++count;
    }
    ::closedir(fds);
    return count;
}

}  // namespace

std::optional<qint64> processorMsOf(pid_t pid)
{
    // pid (comm) state ppid ... utime (14th) stime (15th): counted after the name, which may hold anything.
    const QByteArray stat = procFile(pid, "stat");
    // The name may itself hold spaces and parentheses, so only the last one closes it.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0) return std::nullopt;
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    // Field n of the line sits at index n - 3 here, putting the 14th and 15th at 11 and 12. A
    // zombie keeps its stat line until reaped, yet counts as gone.
    if (fields.size() < 13 || fields[0] == "Z") return std::nullopt;
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    // Multiplying first keeps the fraction: at 100 ticks a second, 7 ticks are 70 ms, not 0.
    return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
}

std::optional<ProcessUsage> usageOf(pid_t pid)
{
    const std::optional<qint64> processorMs = processorMsOf(pid);
    const QByteArray status = procFile(pid, "status");
    if (!processorMs || status.isEmpty()) return std::nullopt;
    ProcessUsage usage;
    usage.processorMs = *processorMs;
    usage.threads = int(statusField(status, "Threads"));
    usage.residentBytes = statusField(status, "VmRSS");
    usage.sharedBytes = statusField(status, "RssShmem");
    usage.memoryFiles = memoryFilesOf(pid);
    return usage;
}

}  // namespace qm::decoder

#include "process_memory.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <unistd.h>

namespace qm::bench {

namespace {

QList<QByteArray> statusOf(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    return status.open(QIODevice::ReadOnly) ? status.readAll().split('\n') : QList<QByteArray>();
}

QByteArray field(const QList<QByteArray>& status, const QByteArray& name)
{
    for (const QByteArray& line : status)
        if (line.startsWith(name)) return line.mid(name.size()).trimmed();
    return {};
}

}  // namespace

long peakKib(pid_t pid) { return field(statusOf(pid), "VmHWM:").split(' ').value(0).toLong(); }

pid_t decoderProcess()
{
    const QByteArray self = QByteArray::number(::getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QList<QByteArray> status = statusOf(pid_t(entry.toInt()));
        if (field(status, "PPid:") == self && field(status, "Name:").startsWith("quelmaro-decode") &&
            !field(status, "State:").contains("zombie"))
            return pid_t(entry.toInt());
    }
    return -1;
}

bool ended(pid_t pid)
{
    const QList<QByteArray> status = statusOf(pid);
    return status.isEmpty() || field(status, "State:").contains("zombie");
}

long peakWithDecoderKib()
{
    const pid_t decoder = decoderProcess();
    return peakKib(::getpid()) + (decoder > 0 ? peakKib(decoder) : 0);
}

}  // namespace qm::bench

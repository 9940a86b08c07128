#include "support/decoder_process.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <thread>

#include <unistd.h>

namespace qm::test {

pid_t decoderProcessId()
{
    const QByteArray parent = QByteArray::number(::getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // pid (comm) state ppid ...
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const bool zombie = !rest.isEmpty() && rest[0] == "Z";
        if (line.contains("(quelmaro-decode") && !zombie && rest.size() > 1 && rest[1] == parent)
            return pid_t(entry.toInt());
    }
    return -1;
}

void killDecoder()
{
    const pid_t pid = decoderProcessId();
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    while (decoderProcessId() == pid) std::this_thread::yield();
}

}  // namespace qm::test

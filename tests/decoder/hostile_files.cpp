#include "hostile_files.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

// Before main, so that the decoder process the tests start inherits it.
static const bool kPluginPathSet = [] {
    qputenv("QT_PLUGIN_PATH", QM_TEST_PLUGIN_DIR);
    return true;
}();

namespace qm::test {

pid_t decoderProcessId()
{
    const QByteArray parent = QByteArray::number(::getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // pid (comm) state ppid ...
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        const bool zombie = !rest.isEmpty() && rest[0] == "Z";
        if (line.contains("(quelmaro-decode") && !zombie && rest.size() > 1 && rest[1] == parent)
            return pid_t(entry.toInt());
    }
    return -1;
}

}  // namespace qm::test

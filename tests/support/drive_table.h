// Points QUELMARO_DRIVES at fixture folders for the lifetime of the object and
// reloads the drive table; the previous value comes back afterwards.
#pragma once

#include "platform/drives/drives.h"

#include <QByteArray>
#include <QtGlobal>

namespace qm::test {

class DriveTable {
public:
    explicit DriveTable(const QByteArray& spec)  // "C=/tmp/x;D=/tmp/y"
        : previous_(qgetenv("QUELMARO_DRIVES")), had_(qEnvironmentVariableIsSet("QUELMARO_DRIVES"))
    {
        qputenv("QUELMARO_DRIVES", spec);
        qm::drives::reload();
    }
    ~DriveTable()
    {
        if (had_)
            qputenv("QUELMARO_DRIVES", previous_);
        else
            qunsetenv("QUELMARO_DRIVES");
        qm::drives::reload();
    }
    DriveTable(const DriveTable&) = delete;
    DriveTable& operator=(const DriveTable&) = delete;

private:
    QByteArray previous_;
    bool had_;
};

}  // namespace qm::test

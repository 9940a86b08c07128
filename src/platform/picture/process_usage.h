// What a child process has spent and holds, read from /proc as its parent
// sees it: the window's view of its decoder process.
#pragma once

#include <QtGlobal>

#include <optional>

#include <sys/types.h>

namespace qm::decoder {

struct ProcessUsage {
    qint64 processorMs = 0;    // user and system time of every thread, ended ones too
    int threads = 0;
    qint64 residentBytes = 0;  // all it has in memory, shared memory included
    qint64 sharedBytes = 0;    // shared memory it has mapped (memory files)
    int memoryFiles = 0;       // memfds among its descriptors
};

// nullopt once the process is gone (or /proc cannot be read).
std::optional<ProcessUsage> usageOf(pid_t pid);
// Its processorMs alone, cheaper.
std::optional<qint64> processorMsOf(pid_t pid);

}  // namespace qm::decoder

// Resident memory of this process and of the decoder process it started, read
// from /proc: peaks are VmHWM, not getrusage (ru_maxrss survives exec, so a child
// would start at its parent's peak).
#pragma once

#include <sys/types.h>

namespace qm::bench {

long peakKib(pid_t pid);        // VmHWM; 0 when the process is gone
pid_t decoderProcess();         // the decoder process this one started, or -1
bool ended(pid_t pid);          // gone, or a zombie

// This process's peak plus its decoder process's, in KiB.
long peakWithDecoderKib();

}  // namespace qm::bench

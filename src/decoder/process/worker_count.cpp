#include "decoder/process/worker_count.h"

#include <algorithm>

#include <sched.h>

namespace qm {

int workerCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::clamp(CPU_COUNT(&set), 1, 8);
}

}  // namespace qm

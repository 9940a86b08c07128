/*
 * Counts usable processors and keeps a codec thread allowance per calling thread.
 */
#include "decoder/process/worker_count.h"

#include <algorithm>

#include <sched.h>

namespace qm {

namespace {

thread_local int threadsHere = 1;

}  // namespace

int workerCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::clamp(CPU_COUNT(&set), 1, 8);
}

int codecThreads() { return threadsHere; }

// Scopes nest: each saves the outer count; zero or less becomes one.
CodecThreads::CodecThreads(int count) : previous_(threadsHere) { threadsHere = std::max(1, count); }

CodecThreads::~CodecThreads() { threadsHere = previous_; }

}  // namespace qm

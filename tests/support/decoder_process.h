// The decoder process this test program started, seen from outside.
#pragma once

#include <sys/types.h>

namespace qm::test {

// The running decoder process started by this one (a zombie does not count), or -1.
pid_t decoderProcessId();

// Kills it, if there is one, and waits until it is gone.
void killDecoder();

}  // namespace qm::test

// Locks the decoder process down once every decoder is loaded: no new
// privileges, a seccomp filter that lets through only what decoding and
// answering over the inherited socket need, and limits on address space and
// processor time. Opening any path, other sockets, starting programs, forking
// and ptrace all fail with EPERM from then on.
#pragma once

namespace qm::decoder {

// False when the lock could not be put in place: the process must not decode then.
bool lockDown(int socketFd);

// Lets the next picture use this much more processor time; past it the kernel
// ends the process (SIGXCPU).
void allowProcessorTime(int seconds);

}  // namespace qm::decoder

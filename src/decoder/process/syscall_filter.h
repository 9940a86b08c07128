// The seccomp filter of the decoder process: the calls decoding and answering
// over the inherited socket need, each with the arguments it may take. Any
// other call fails with EPERM, so a decoder sees an error it can handle.
#pragma once

namespace qm::decoder {

// False when the filter could not be loaded.
bool installSyscallFilter(int socketFd);

}  // namespace qm::decoder

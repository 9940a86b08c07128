// Locks the decoder process down once every decoder is loaded, in layers:
// limits on address space, file size, descriptors, threads and processor time
// (each picture's share of it set by the window, which the process cannot
// raise); an
// empty read-only root in namespaces of its own (when the kernel allows
// them, entered early by enterNamespaces); Landlock denying all file access;
// no new privileges; and a seccomp filter that lets through only what
// decoding and answering over the inherited socket need.
#pragma once

namespace qm::decoder {

// False when the lock could not be put in place: the process must not decode then.
// isolated: enterNamespaces succeeded, so the empty root is entered too.
bool lockDown(int socketFd, bool isolated);

}  // namespace qm::decoder

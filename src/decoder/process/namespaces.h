// The decoder's own view of the system: new user, mount, network and IPC
// namespaces, entered while the process has one thread, and later an empty,
// read-only root, once every plugin and library is loaded. Landlock is the
// next layer (landlock.h).
#pragma once

namespace qm::decoder {

// False when the kernel refuses (unprivileged user namespaces disabled), or
// QUELMARO_DECODER_NAMESPACES=0 asks to act as if it did; says so once on
// standard error. Only while the process has a single thread.
bool enterNamespaces();

// After enterNamespaces: the root becomes an empty read-only tmpfs and the
// working folder its top. False when that failed.
bool enterEmptyRoot();

}  // namespace qm::decoder

// Landlock with no rule, the layer that denies the decoder every path, and on
// newer kernels its TCP ports and its signals out. What each kernel denies
// depends on the Landlock ABI it has: 1 (5.13) files; 2 (5.19) renaming and
// linking across folders; 3 (6.2) truncating; 4 (6.7) binding and connecting
// TCP; 5 (6.10) device ioctls; 6 (6.12) abstract Unix sockets and signals to
// processes outside the domain. Older kernels leave those to the network
// namespace and the seccomp filter.
#pragma once

namespace qm::decoder {

// Landlock with no rule: no path can be opened, created or executed, and, as
// far as the kernel's ABI goes, no TCP port bound or connected, no signal sent
// out. True when in place, or when the kernel has no Landlock (or
// QUELMARO_DECODER_LANDLOCK=0).
bool denyFileAccess();

}  // namespace qm::decoder

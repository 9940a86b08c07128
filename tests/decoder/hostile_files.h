// Files for the test-only hostile image plugin, and a look at the decoder
// process from outside.
#pragma once

#include <QByteArray>

#include <sys/types.h>

namespace qm::test {

// The contents of a file that makes the hostile plugin carry out the command.
inline QByteArray hostile(const QByteArray& command) { return "QMHOSTILE " + command; }

// The decoder process started by this one while it runs (a zombie does not), or -1.
pid_t decoderProcessId();

}  // namespace qm::test

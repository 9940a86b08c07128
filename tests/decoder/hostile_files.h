// Files for the test-only hostile image plugin.
#pragma once

#include <QByteArray>

namespace qm::test {

// The contents of a file that makes the hostile plugin carry out the command.
inline QByteArray hostile(const QByteArray& command) { return "QMHOSTILE " + command; }

}  // namespace qm::test

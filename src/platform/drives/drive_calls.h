// Lookups on the browsed drives, off the window's event loop and given up
// after a short deadline: a drive that stops answering (a dead network server,
// a disk that will not wake) reads as not ready, and its later lookups fail at
// once until the stalled one returns. The window keeps painting and answering
// meanwhile; the user's input waits in the queue, in order.
#pragma once

#include <QByteArray>

#include <sys/stat.h>

#include <optional>

namespace qm::drives {

constexpr int kDriveDeadlineMs = 2000;

// The lstat of path (stat with follow); nullopt when it fails or its drive does not answer.
std::optional<struct stat> lookUp(const QByteArray& path, bool follow = false);

}  // namespace qm::drives

// Benchmarks measure decoding, not the picture cache: a file whose times were
// just set is one the cache does not keep, so it is decoded every time.
#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>

namespace qm::bench {

inline void freshen(const QByteArray& path) { ::utimensat(AT_FDCWD, path.constData(), nullptr, 0); }

}  // namespace qm::bench

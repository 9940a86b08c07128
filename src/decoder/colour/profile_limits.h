// The largest ICC profile taken from a file. Real ones are a few KiB, CMYK
// ones with their tables up to a few MiB; anything larger is ignored.
#pragma once

#include <QtGlobal>

namespace qm {

constexpr qint64 kLargestProfileBytes = qint64{8} << 20;

}  // namespace qm

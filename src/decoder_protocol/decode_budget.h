// What one picture may cost the decoder process. The memory budget is checked
// before decoding wherever a decoder's needs follow from the file's header, and
// enforced by the decoder process's address-space limit for everything else; a
// decode that runs past the time budget is killed. Both sides hold to it: the
// decoders and the process's limits, and the window's reply checks and waits.
#pragma once

#include <QtGlobal>

namespace qm {

constexpr qint64 kDecodeMemoryBudgetBytes = qint64{512} << 20;
constexpr int kDecodeTimeBudgetMs = 2000;

// True when a decode needing this many bytes (from a header) may go ahead.
constexpr bool withinDecodeBudget(qint64 bytes) { return bytes >= 0 && bytes <= kDecodeMemoryBudgetBytes; }

}  // namespace qm

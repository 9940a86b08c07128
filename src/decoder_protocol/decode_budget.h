// What one picture may cost the decoder process. The memory budget is checked
// before decoding wherever a decoder's needs follow from the file's header, and
// enforced by the decoder process's address-space limit for everything else; a
// decode that runs past the time budget is killed. The time budget is
// kDecodeTimeBudgetMs, or, once the decoder has told the size it is decoding,
// that much per 12 megapixels, at most kDecodeTimeBudgetCapMs. Both sides hold to it: the
// decoders and the process's limits, and the window's reply checks and waits.
#pragma once

#include <QtGlobal>

namespace qm {

constexpr qint64 kDecodeMemoryBudgetBytes = qint64{512} << 20;
constexpr int kDecodeTimeBudgetMs = 2000;
constexpr int kDecodeTimeBudgetCapMs = 8000;
constexpr qint64 kPixelsPerTimeBudget = 12'000'000;
// Processor time one picture may take: the longest time budget on each of the
// most threads a codec runs (eight), and a second for the rest. The window
// allows the process this much more with each request.
constexpr int kProcessorSecondsPerPicture = (kDecodeTimeBudgetCapMs / 1000) * 8 + 1;

// The time a decode of a picture of this many pixels may take.
constexpr int decodeTimeBudgetMs(qint64 pixels)
{
    if (pixels <= kPixelsPerTimeBudget) return kDecodeTimeBudgetMs;
    if (pixels >= kPixelsPerTimeBudget * kDecodeTimeBudgetCapMs / kDecodeTimeBudgetMs) return kDecodeTimeBudgetCapMs;
    return int(kDecodeTimeBudgetMs * pixels / kPixelsPerTimeBudget);
}

// True when a decode needing this many bytes (from a header) may go ahead.
constexpr bool withinDecodeBudget(qint64 bytes) { return bytes >= 0 && bytes <= kDecodeMemoryBudgetBytes; }

}  // namespace qm

/*
 * Cuts the device's bytes, expanded when RLE is on, into lines of a fixed length. next() draws on
 * nextByte(), which refills a 64 KiB chunk when it runs out.
 */
#include "decoder/pcx/scanlines.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace qm::pcx {

namespace {
constexpr qint64 kChunkSize = qint64{64} * 1024;
constexpr uchar kRunFlags = 0xC0;
}  // namespace

ScanlineReader::ScanlineReader(QIODevice* device, bool rle, qsizetype lineBytes)
    : device_(device), rle_(rle), lineBytes_(lineBytes)
{
}

bool ScanlineReader::nextByte(uchar& byte)
{
    if (chunkPos_ == chunk_.size()) {
        chunk_ = device_->read(kChunkSize);
        chunkPos_ = 0;
        if (chunk_.isEmpty()) return false;
    }
    byte = static_cast<uchar>(chunk_[chunkPos_++]);
    return true;
}

bool ScanlineReader::next(uchar* line)
{
    qsizetype filled = 0;
    while (filled < lineBytes_) {
        if (runLeft_ > 0) {
            // A run of 10 with 4 bytes left in the line writes 4 and keeps 6 for the next call.
            const int n = static_cast<int>(std::min<qsizetype>(runLeft_, lineBytes_ - filled));
            std::memset(line + filled, runValue_, static_cast<size_t>(n));
            filled += n;
            runLeft_ -= n;
            continue;
        }
        uchar byte = 0;
        if (!nextByte(byte)) return false;
        // The low six bits are the count: 0xC5 repeats the next byte five times. Without RLE such
        // bytes are plain data.
        if (rle_ && (byte & kRunFlags) == kRunFlags) {
            runLeft_ = byte & ~kRunFlags;  // 0 makes "C0 xx" an empty run
            if (!nextByte(runValue_)) return false;
        } else {
            line[filled++] = byte;
        }
    }
    return true;
}

}  // namespace qm::pcx

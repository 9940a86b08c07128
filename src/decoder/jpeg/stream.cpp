/*
 * Buffers a device and steps over markers and entropy-coded data in place. Unread bytes move to
 * the front before more are read, so a pointer from data() holds only until the next ensure() that
 * has to fill.
 */
#include "decoder/jpeg/stream.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

constexpr size_t kChunk = size_t{1} << 20;
constexpr uchar kMarkerByte = 0xFF;

}  // namespace

bool JpegStream::fill(size_t count)
{
    if (pos_ > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    if (buffer_.size() < std::max(kChunk, count)) buffer_.resize(std::max(kChunk, count));
    while (end_ < count) {
        const qint64 n = device_->read(reinterpret_cast<char*>(buffer_.data() + end_), qint64(buffer_.size() - end_));
        if (n <= 0) return false;
        end_ += size_t(n);
    }
    return true;
}

int JpegStream::nextMarker()
{
    // A marker may follow any number of FF fill bytes; nothing else may come between segments.
    if (!ensure(2) || data()[0] != kMarkerByte) return -1;
    while (data()[1] == kMarkerByte) {
        skip(1);
        if (!ensure(2)) return -1;
    }
    const int marker = data()[1];
    if (marker == 0x00) return -1;
    skip(2);
    return marker;
}

bool JpegStream::readEntropyData(std::vector<uint8_t>* out, std::vector<size_t>* restarts, size_t limit)
{
    for (;;) {
        if (!ensure(2)) return false;
        const auto* from = data();
        // The last buffered byte is left out of the search, so an FF that is found has its
        // successor in the buffer too. A held-back byte is looked at again after the next
        // ensure().
        const auto* ff = static_cast<const uchar*>(std::memchr(from, kMarkerByte, available() - 1));
        const size_t plain = ff == nullptr ? available() - 1 : size_t(ff - from);
        if (out != nullptr) {
            if (out->size() + plain > limit) return false;
            out->insert(out->end(), from, from + plain);
        }
        skip(plain);
        if (ff == nullptr) continue;
        const uchar after = data()[1];
        if (after == 0x00) {
            if (out != nullptr) out->push_back(kMarkerByte);
        } else if (after >= 0xD0 && after <= 0xD7) {
            if (out != nullptr) {
                // Restart codes cycle through D0 to D7, so the ninth, with eight recorded, must be
                // D0 again.
                if (after != 0xD0 + (restarts->size() & 7)) return false;
                restarts->push_back(out->size());
            }
        } else {
            // The marker itself stays unread for nextMarker().
            return true;
        }
        skip(2);
    }
}

}  // namespace qm

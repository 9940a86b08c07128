#include "decoder/jpeg/scan_filter.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

constexpr qint64 kChunkSize = qint64{64} * 1024;
constexpr uchar kMarkerByte = 0xFF;
constexpr uchar kStartOfScan = 0xDA;

bool standalone(uchar marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9);  // TEM, RSTn, SOI, EOI
}

// Inside entropy-coded data, FF 00 is a stuffed FF and FF D0..D7 a restart.
bool endsEntropyData(uchar afterFf) { return afterFf != 0x00 && !(afterFf >= 0xD0 && afterFf <= 0xD7); }

}  // namespace

bool JpegScanFilter::ensure(qint64 count)
{
    while (in_.size() - inPos_ < count) {
        if (inPos_ > 0) {
            in_.remove(0, inPos_);
            inPos_ = 0;
        }
        const QByteArray more = device_->read(std::max(kChunkSize, count));
        if (more.isEmpty()) return false;
        in_ += more;
    }
    return true;
}

// SOS: length, Ns, Ns x (id, tables), Ss, Se, Ah/Al.
bool JpegScanFilter::dropped(qint64 sosLength) const
{
    const int components = at(4);
    if (sosLength < 2 + 6 + 2 * components || components == 0) return false;
    const int spectralStart = at(5 + 2 * components);
    if (spectralStart == 0) return false;
    for (int i = 0; i < components; ++i)
        if (std::find(dcOnly_.begin(), dcOnly_.end(), int(at(5 + 2 * i))) == dcOnly_.end()) return false;
    return true;
}

qint64 JpegScanFilter::read(char* out, qint64 max)
{
    qint64 n = 0;
    while (n < max) {
        if (copyLeft_ > 0) {
            if (!ensure(1)) break;
            const qint64 step = std::min({copyLeft_, max - n, qint64(in_.size()) - inPos_});
            std::memcpy(out + n, in_.constData() + inPos_, size_t(step));
            n += step;
            inPos_ += step;
            copyLeft_ -= step;
            if (copyLeft_ == 0 && scanFollows_) {
                scanFollows_ = false;
                state_ = State::Entropy;
                break;
            }
            continue;
        }
        if (!ensure(1)) break;
        if (state_ != State::Markers) {
            const char* from = in_.constData() + inPos_;
            const qint64 avail = in_.size() - inPos_;
            const auto* ff = static_cast<const char*>(std::memchr(from, kMarkerByte, size_t(avail)));
            qint64 plain = ff == nullptr ? avail : ff - from;
            if (plain == 0) {  // at an FF: a stuffed byte, a restart, or the marker after the scan
                if (ensure(2) && endsEntropyData(at(1))) {
                    state_ = State::Markers;
                    continue;
                }
                plain = std::min<qint64>(2, in_.size() - inPos_);
            }
            if (state_ == State::SkippedEntropy) {
                inPos_ += plain;
            } else {
                copyLeft_ = plain;
            }
            continue;
        }
        // Between segments: fill bytes, stray bytes and markers without a length
        // pass one by one; libjpeg deals with them as it would.
        if (at(0) != kMarkerByte || !ensure(2) || at(1) == kMarkerByte || standalone(at(1))) {
            copyLeft_ = at(0) == kMarkerByte && ensure(2) && standalone(at(1)) ? 2 : 1;
            continue;
        }
        if (!ensure(4)) {
            copyLeft_ = in_.size() - inPos_;
            continue;
        }
        const qint64 length = 2 + ((qint64(at(2)) << 8) | at(3));
        if (at(1) != kStartOfScan) {
            copyLeft_ = length;
            continue;
        }
        if (!ensure(length)) {  // a cut scan header: libjpeg reports it
            copyLeft_ = in_.size() - inPos_;
            continue;
        }
        if (dropped(length)) {
            inPos_ += length;
            state_ = State::SkippedEntropy;
            continue;
        }
        copyLeft_ = length;
        scanFollows_ = true;
    }
    return n;
}

}  // namespace qm

// The bytes of a JPEG file as libjpeg should see them: every segment passes as
// it is, except the scans of AC coefficients that no output pixel reads, which
// are dropped unread (at libjpeg's 1/8 scale a component whose blocks shrink to
// one pixel each takes only its DC coefficient).
#pragma once

#include <QByteArray>

#include <vector>

class QIODevice;

namespace qm {

class JpegScanFilter {
public:
    explicit JpegScanFilter(QIODevice* device) : device_(device) {}

    // From now on, drop the AC scans that carry only these component ids.
    void dropAcScansOf(std::vector<int> componentIds) { dcOnly_ = std::move(componentIds); }

    // Up to max filtered bytes; 0 once the device has no more. A call ends after
    // a scan's header, so that the next scan is judged only when it is needed.
    qint64 read(char* out, qint64 max);

private:
    enum class State { Markers, Entropy, SkippedEntropy };

    bool ensure(qint64 count);  // at least count bytes buffered, unless the device ends first
    uchar at(qint64 offset) const { return uchar(in_[inPos_ + offset]); }
    bool dropped(qint64 sosLength) const;

    QIODevice* device_;
    std::vector<int> dcOnly_;
    QByteArray in_;
    qint64 inPos_ = 0;
    State state_ = State::Markers;
    qint64 copyLeft_ = 0;       // bytes of the current segment still to pass on
    bool scanFollows_ = false;  // the segment being passed on is a scan header
};

}  // namespace qm

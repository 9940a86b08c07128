// The ICC profile a JPEG carries in its APP2 "ICC_PROFILE" segments, read from
// the markers before the first scan.
#pragma once

#include <QByteArray>

#include <vector>

class QIODevice;

namespace qm {

class JpegSegment;

// The chunks as a walk of the header meets them.
class JpegIccChunks {
public:
    void take(const JpegSegment& segment);
    // The chunks joined in their sequence order; empty when there are none, or
    // when they are incomplete, numbered inconsistently or repeated.
    QByteArray profile() const;

private:
    std::vector<QByteArray> chunks_;
    int declared_ = 0;
    qint64 total_ = 0;
    bool broken_ = false;
};

// The same from a walk of its own. The device is read from start and left where it was.
QByteArray jpegIccProfile(QIODevice* device, qint64 start);

}  // namespace qm

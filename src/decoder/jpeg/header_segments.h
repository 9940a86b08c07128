// The segments of a JPEG header, walked from its start-of-image marker to its
// first scan once for every reader of ours that needs one of them.
//
//   FF D8 | [FF..] FF mm LL LL body... | [FF..] FF Dn | ... | FF DA (scan)
//
// Fill bytes before a marker are skipped, markers without a length (TEM,
// RSTn) passed over. The walk ends at the first scan, the end of the image, a
// second start of image, stray bytes where a marker belongs, a length shorter
// than its own two bytes, or a segment that runs past the end of the file.
#pragma once

#include <QByteArray>

#include <functional>

class QIODevice;

namespace qm {

class JpegSegment {
public:
    JpegSegment(QIODevice* device, int marker, qint64 body, qint64 length)
        : device_(device), marker_(marker), body_(body), length_(length)
    {
    }
    int marker() const { return marker_; }
    qint64 length() const { return length_; }  // of the body, after the two length bytes
    // Up to count bytes of the body from offset from: never past its end.
    QByteArray read(qint64 from, qint64 count) const;

private:
    QIODevice* device_;
    int marker_;
    qint64 body_;
    qint64 length_;
};

// Each segment in file order, until visit returns false or the header ends.
// The device is read from start and left anywhere.
void walkJpegHeader(QIODevice* device, qint64 start, const std::function<bool(const JpegSegment&)>& visit);

}  // namespace qm

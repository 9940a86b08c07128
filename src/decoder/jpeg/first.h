// Our own steps for a JPEG before Qt's reader decodes it: the memory check from
// the header, and the progressive preview from the DC scans.
#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QSize>

class QIODevice;

namespace qm {

struct JpegFirst {
    enum class Verdict { Refused, Decoded, LeftToQt };
    Verdict verdict = Verdict::LeftToQt;
    QImage image;  // when Decoded: at decodeSize, then turned
};

// The file starts at start; the device is left where it was whenever the verdict
// is LeftToQt, so a reader that has read the header goes on undisturbed. A file
// whose decode (libjpeg's coefficient buffer and output) needs more than the
// decode budget is refused; a progressive file wanted at libjpeg's 1/8 scale or
// smaller is decoded from its DC scans when they complete.
JpegFirst decodeJpegFirst(QIODevice* device, qint64 start, const QSize& decodeSize,
                          QImageIOHandler::Transformations turn);

}  // namespace qm

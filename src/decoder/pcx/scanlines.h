// The pixel data of a PCX file as scanlines of BytesPerLine x planes bytes. RLE
// data is one continuous stream: a run may cross planes and rows, so what is
// left of it carries on into the next scanline.
#pragma once

#include <QByteArray>

class QIODevice;

namespace qm::pcx {

class ScanlineReader {
public:
    ScanlineReader(QIODevice* device, bool rle, qsizetype lineBytes);

    // Fills line (lineBytes long) with the next scanline; false when the data
    // ends first (the part of the line that was read is kept).
    bool next(uchar* line);

private:
    bool nextByte(uchar& byte);

    QIODevice* device_;
    bool rle_;
    qsizetype lineBytes_;
    QByteArray chunk_;
    qsizetype chunkPos_ = 0;
    int runLeft_ = 0;
    uchar runValue_ = 0;
};

}  // namespace qm::pcx

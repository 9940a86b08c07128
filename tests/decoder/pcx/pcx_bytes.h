// Hand-made PCX files: a header with the given fields, then the data as given.
// Unset fields: magic 0x0A, version 5, RLE, 8 bits x 1 plane, 1 x 1 pixels,
// BytesPerLine 1, an all-zero header palette.
#pragma once

#include <QByteArray>

namespace qm::test {

class PcxBytes {
public:
    PcxBytes() : header_(128, '\0')
    {
        header_[0] = 0x0A;
        header_[1] = 5;
        header_[2] = 1;
        layout(8, 1);
        bytesPerLine(1);
    }
    PcxBytes& magic(int value) { return put8(0, value); }
    PcxBytes& version(int value) { return put8(1, value); }
    PcxBytes& encoding(int value) { return put8(2, value); }
    PcxBytes& layout(int bits, int planes) { return put8(3, bits).put8(65, planes); }
    PcxBytes& window(int xMin, int yMin, int xMax, int yMax) { return put16(4, xMin).put16(6, yMin).put16(8, xMax).put16(10, yMax); }
    PcxBytes& size(int width, int height) { return window(0, 0, width - 1, height - 1); }
    PcxBytes& bytesPerLine(int value) { return put16(66, value); }
    PcxBytes& palette(const QByteArray& triplets)
    {
        header_.replace(16, triplets.size(), triplets);
        return *this;
    }
    QByteArray with(const QByteArray& data) const { return header_ + data; }

private:
    PcxBytes& put8(int at, int value)
    {
        header_[at] = char(value);
        return *this;
    }
    PcxBytes& put16(int at, int value) { return put8(at, value & 0xFF).put8(at + 1, (value >> 8) & 0xFF); }

    QByteArray header_;
};

}  // namespace qm::test

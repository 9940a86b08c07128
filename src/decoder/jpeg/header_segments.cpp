/*
 * Steps through the marker segments before a JPEG's first scan and offers each to a visitor as a
 * light handle; a body is read only when the visitor asks for it. Handle and walk share one
 * device, so reading a body moves the position the walk depends on. The walk therefore seeks to
 * the next segment by absolute offset after a visit.
 */
#include "decoder/jpeg/header_segments.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>

namespace qm {

namespace {

constexpr uchar kMarkerByte = 0xFF;

bool readBytes(QIODevice* device, uchar* into, qint64 count)
{
    return device->read(reinterpret_cast<char*>(into), count) == count;
}

// TEM and RSTn.
bool withoutLength(int marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// Where the header ends: no marker (FF 00), start of image again, end of image, start of scan.
bool endsHeader(int marker) { return marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA; }

}  // namespace

QByteArray JpegSegment::read(qint64 from, qint64 count) const
{
    if (from < 0 || count <= 0 || from >= length_ || !device_->seek(body_ + from)) return {};
    return device_->read(std::min(count, length_ - from));
}

void walkJpegHeader(QIODevice* device, qint64 start, const std::function<bool(const JpegSegment&)>& visit)
{
    uchar bytes[4];
    if (!device->seek(start) || !readBytes(device, bytes, 2) || bytes[0] != kMarkerByte || bytes[1] != 0xD8) return;
    const qint64 end = device->size();
    for (;;) {
        if (!readBytes(device, bytes, 2) || bytes[0] != kMarkerByte) return;
        while (bytes[1] == kMarkerByte)  // fill bytes
            if (!readBytes(device, bytes + 1, 1)) return;
        const int marker = bytes[1];
        if (withoutLength(marker)) continue;
        if (endsHeader(marker) || !readBytes(device, bytes + 2, 2)) return;
        // The stored length counts its own two bytes: 00 10 means 14 bytes of body, while 0 or 1
        // comes out negative and ends the walk below.
        const qint64 length = qint64(qFromBigEndian<quint16>(bytes + 2)) - 2;
        const qint64 body = device->pos();
        if (length < 0 || length > end - body) return;
        if (!visit(JpegSegment(device, marker, body, length)) || !device->seek(body + length)) return;
    }
}

}  // namespace qm

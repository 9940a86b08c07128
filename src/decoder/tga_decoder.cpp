#include "decoder/tga_decoder.h"

#include "decoder/target_size.h"
#include "decoder/whole_device.h"
#include "decoder_protocol/decode_budget.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace qm {

namespace {

constexpr qsizetype kHeaderSize = 18;

// Extension and developer areas absent, then the signature.
const QByteArray kFooter("\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0", 26);

}  // namespace

QImage decodeTga(QIODevice* device, const QSize& target)
{
    std::optional<QByteArray> bytes = readWholeDevice(device);
    if (!bytes || bytes->size() < kHeaderSize) return {};
    const qint64 width = qFromLittleEndian<quint16>(bytes->constData() + 12);
    const qint64 height = qFromLittleEndian<quint16>(bytes->constData() + 14);
    if (!withinDecodeBudget(bytes->size() + width * height * 4)) return {};
    if (!bytes->endsWith(kFooter.mid(8))) *bytes += kFooter;
    // Qt's reader does not skip the identification field, so it goes here.
    const int idLength = uchar(bytes->at(0));
    bytes->remove(kHeaderSize, idLength);
    (*bytes)[0] = 0;
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    return fitToTarget(QImageReader(&buffer, "tga").read(), target);
}

}  // namespace qm

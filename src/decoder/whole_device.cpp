/*
 * Reads from the device's current position to its end, and reports an empty or failed read as no
 * value.
 */
#include "decoder/whole_device.h"

#include "decoder_protocol/decode_budget.h"

#include <QIODevice>

namespace qm {

std::optional<QByteArray> readWholeDevice(QIODevice* device)
{
    if (!withinDecodeBudget(device->size())) return std::nullopt;
    QByteArray bytes = device->readAll();
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

}  // namespace qm

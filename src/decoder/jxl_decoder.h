// JPEG XL pictures through libjxl: the first frame, in the file's orientation.
// A picture at least eight times the target on both sides stops at its 1:8
// progressive step, which already covers the target.
#pragma once

#include "decoder/colour/colour_source.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class QIODevice;

namespace qm {

// Whether the first bytes of a file are a JPEG XL codestream or container.
bool isJxl(const QByteArray& head);

QImage decodeJxl(QIODevice* device, const QSize& target,
                 ColourSource* colours = nullptr);  // colours: set to the picture's own  // null: corrupt or over budget

}  // namespace qm

// The colour descriptions of PNG, TIFF and WebP files, read from their bytes:
// Qt's readers keep no table-based profile and no PNG primaries.
#pragma once

#include "decoder/colour/colour_source.h"

#include <QByteArray>

#include <optional>

class QIODevice;

namespace qm {

// None for a format (as QImageReader names it) not read here. The device is
// read from start and left where it was.
std::optional<ColourSource> fileColourSource(const QByteArray& format, QIODevice* device, qint64 start);

}  // namespace qm

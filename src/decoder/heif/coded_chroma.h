// The chroma layout an image's codec configuration (hvcC or av1C) declares,
// read from the file's item properties: what the codec's planes hold, which
// the memory check counts. libheif 1.15 has no call for it.
#pragma once

#include <QByteArray>

#include <libheif/heif.h>

namespace qm {

// The item's own configuration, or for an item without one (a grid) the
// first colour configuration of the file (its tiles'); heif_chroma_undefined
// where the file says nothing readable (counted as 4:4:4).
heif_chroma codedChroma(const QByteArray& file, heif_item_id item);

}  // namespace qm

// What an image item's properties in a HEIF file say of its coding, read by
// us: libheif 1.15 has no call for them. The chroma layout of its codec
// configuration (hvcC or av1C) is what the codec's planes hold; an item coded
// on its own with no transformation property is one that libheif would hand
// back exactly as the codec decoded it.
#pragma once

#include <QByteArray>

#include <libheif/heif.h>

namespace qm {

struct ItemProperties {
    // heif_chroma_undefined where the file says nothing readable. An item with
    // no configuration of its own (a grid) has its tiles' (the file's first
    // colour configuration).
    heif_chroma chroma = heif_chroma_undefined;
    bool av1 = false;          // else HEVC, as far as known
    bool codedAlone = false;   // its own configuration: not a grid or a derived image
    bool transformed = false;  // irot, imir or clap
};

ItemProperties itemProperties(const QByteArray& file, heif_item_id item);

}  // namespace qm

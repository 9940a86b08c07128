// The chroma layout and codec an image's configuration (hvcC or av1C) declares,
// read from the file's item properties. libheif 1.15 has no call for it, and
// asked for Y'CbCr with an undefined chroma it converts every picture to
// 4:4:4 at full size; asked for the coded layout it hands the planes as the
// codec made them.
#pragma once

#include <QByteArray>

#include <libheif/heif.h>

namespace qm {

// The item's own configuration, or for an item without one (a grid) the
// first colour configuration of the file (its tiles'); heif_chroma_undefined
// where the file says nothing readable. A wrong answer costs only libheif's
// conversion, never a wrong picture.
struct CodedLayout {
    heif_chroma chroma = heif_chroma_undefined;
    bool av1 = false;  // else HEVC
};
CodedLayout codedLayout(const QByteArray& file, heif_item_id item);

}  // namespace qm

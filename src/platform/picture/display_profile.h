// The colour profile of the display the pictures are shown on, as the window
// last read it; the decoder process converts every picture to it. None: sRGB.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace qm {

struct DisplayProfile {
    QByteArray icc;    // empty: sRGB
    uint64_t key = 0;  // names these bytes in requests and cache keys; 0 for sRGB
};

// Bytes larger than the decoder process takes count as none.
void SetDisplayProfile(const QByteArray& icc);
const DisplayProfile& CurrentDisplayProfile();

}  // namespace qm

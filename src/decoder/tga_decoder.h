// TGA pictures, which carry no signature: tried only for a file named .tga that
// no reader recognised. Qt's TGA reader takes only TGA 2.0 files (uncompressed
// true colour, with the footer), so a file without the footer, as most writers
// make, gets the footer added before it reads; and it does not skip the image
// identification field, so that is taken out.
#pragma once

#include <QImage>
#include <QSize>

class QIODevice;

namespace qm {

QImage decodeTga(QIODevice* device, const QSize& target);  // null: not a TGA Qt reads, or over budget

}  // namespace qm

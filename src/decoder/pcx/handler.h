// Our reader of ZSoft PCX files (versions 0 to 5, RLE and raw), as a Qt image
// handler. It reads from a random-access device positioned at the file's start,
// and refuses what the header claims beyond QImageReader's allocation limit
// before allocating anything. Rows after the data ends stay black.
#pragma once

#include <QImageIOHandler>

namespace qm {

class PcxHandler : public QImageIOHandler {
public:
    bool canRead() const override;
    bool read(QImage* image) override;
    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;

    static bool canRead(QIODevice* device);
};

}  // namespace qm

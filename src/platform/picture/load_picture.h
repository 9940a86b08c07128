// The picture loader behind LoadPicture: BMP, JPEG, GIF (first frame), TIFF
// (first page), PCX (our own reader), PNG, WebP, HEIC, AVIF, JPEG XL, camera
// RAW (the embedded preview) and TGA (by its name); the file's orientation applied.
// Only regular files are opened (a FIFO, device or folder is not a picture).
// Pictures are decoded straight to the target size when one is set (JPEG scales
// in the DCT); dimensions needing more than the memory limit are refused.
#pragma once

#include "platform/core/picture.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace qm {

Picture LoadPicture();                            // the empty picture
Picture LoadPicture(const QString& windowsPath);  // "" gives the empty picture;
                                                  // 481 not a picture, 53 missing, 75 unreadable

// The size pictures are shown at (the stretched preview); empty = full size.
void SetPictureTargetSize(const QSize& pixels);
QSize PictureTargetSize();

// The loader on a POSIX path, for the loader's own tests and benchmarks.
Picture LoadPictureFile(const QByteArray& posixPath);

// Whether a load is waiting for its picture (the window stays alive meanwhile).
bool PictureLoading();

}  // namespace qm

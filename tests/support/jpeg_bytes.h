// Edits of JPEG files: encoders write no EXIF here and only honest sizes.
#pragma once

#include <QByteArray>

namespace qm::test {

// Adds an EXIF segment whose only tag is the orientation (1..8).
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);

// Rewrites the frame header to claim another size; the data stays as it was.
QByteArray withClaimedSize(const QByteArray& jpeg, int width, int height);

}  // namespace qm::test

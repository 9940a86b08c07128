// Edits of JPEG files: encoders write no EXIF here and only honest sizes.
#pragma once

#include <QByteArray>

namespace qm::test {

// Adds an EXIF segment whose only tag is the orientation (1..8).
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);

// EXIF's TIFF structure naming a colour space as cameras do: the first
// directory points to an EXIF directory with ColorSpace (0: no tag), which
// points to an interoperability directory with the index ("R03"; empty: none).
QByteArray exifColourSpace(quint16 colourSpace, const QByteArray& interop, bool bigEndian = true);

// Adds an APP1 "Exif" segment holding that TIFF structure, right after the start of image.
QByteArray withExif(const QByteArray& jpeg, const QByteArray& tiff);

// Rewrites the frame header to claim another size; the data stays as it was.
QByteArray withClaimedSize(const QByteArray& jpeg, int width, int height);

}  // namespace qm::test

// EXIF blocks as cameras write them, and their APP1 segment in a JPEG; free
// of the test framework, so that the fuzzers' seed writer makes them too.
#pragma once

#include <QByteArray>

namespace qm::test {

// EXIF's TIFF structure naming a colour space as cameras do: the first
// directory points to an EXIF directory with ColorSpace (0: no tag), which
// points to an interoperability directory with the index ("R03"; empty: none).
QByteArray exifColourSpace(quint16 colourSpace, const QByteArray& interop, bool bigEndian = true);

// Adds an APP1 "Exif" segment holding that TIFF structure, right after the start of image.
QByteArray withExif(const QByteArray& jpeg, const QByteArray& tiff);

}  // namespace qm::test

// The colour space a camera names in its EXIF instead of embedding a profile:
// ColorSpace 1 is sRGB; in Adobe RGB mode cameras write ColorSpace 0xFFFF
// (uncalibrated) with the interoperability index "R03" (some write 2).
#pragma once

#include "decoder/colour/named_profiles.h"

#include <QByteArray>

#include <optional>

class QIODevice;

namespace qm {

// From EXIF's TIFF structure (from its byte-order mark on): Adobe RGB, or
// nothing for sRGB, uncalibrated without "R03", no EXIF directory, or bytes
// that do not hold together.
std::optional<NamedSpace> exifNamedSpace(const QByteArray& tiff);

class JpegSegment;

// A JPEG's APP1 "Exif" segment, where cameras put it: the first segment, or
// the one after a JFIF APP0, as a walk of the header meets them.
class JpegExifSegment {
public:
    // False once the segment is found or cannot come any more.
    bool take(const JpegSegment& segment);
    std::optional<NamedSpace> namedSpace() const { return tiff_ ? exifNamedSpace(*tiff_) : std::nullopt; }

private:
    int seen_ = 0;
    std::optional<QByteArray> tiff_;  // its TIFF structure
};

// The same from a walk of its own. The device is read from start and left where it was.
std::optional<NamedSpace> jpegExifNamedSpace(QIODevice* device, qint64 start);

}  // namespace qm

/*
 * Offers the segments of a single header walk to two collectors, one for ICC chunks and one for
 * EXIF. The EXIF colour space is consulted only when the chunks yield no profile.
 */
#include "decoder/colour/jpeg_colour_profile.h"

#include "decoder/colour/device_reads.h"
#include "decoder/colour/exif_colour_space.h"
#include "decoder/colour/jpeg_icc.h"
#include "decoder/jpeg/header_segments.h"

namespace qm {

QByteArray jpegColourProfile(QIODevice* device, qint64 start)
{
    const RestorePosition restore(device);
    JpegIccChunks icc;
    JpegExifSegment exif;
    bool exifLeft = true;
    walkJpegHeader(device, start, [&](const JpegSegment& segment) {
        icc.take(segment);
        // After its first false the EXIF collector is offered nothing more, while the ICC chunks
        // go on being gathered.
        if (exifLeft) exifLeft = exif.take(segment);
        return true;
    });
    QByteArray profile = icc.profile();
    if (profile.isEmpty()) {
        if (const std::optional<NamedSpace> named = exif.namedSpace()) profile = namedProfile(*named);
    }
    return profile;
}

}  // namespace qm

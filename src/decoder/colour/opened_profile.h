// Profiles handed to the decoder opened by lcms2, with the checks both the
// RGB and the CMYK conversions make before they trust one.
#pragma once

#include "decoder/colour/lcms_handles.h"

#include <QByteArray>

namespace qm {

// The profile; null when it is cut off (shorter than its header says), larger
// than a file's profile may be, or refused by lcms2.
Profile opened(cmsContext context, const QByteArray& icc);

// The display's profile when it can be converted to as an RGB display; null
// for sRGB (empty), and for a profile that cannot.
Profile displayProfile(cmsContext context, const QByteArray& icc);

}  // namespace qm

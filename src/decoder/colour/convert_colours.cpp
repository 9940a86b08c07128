#include "decoder/colour/convert_colours.h"

#include "decoder/colour/cmyk_colours.h"
#include "decoder/colour/lcms_handles.h"
#include "decoder/colour/nclx_profile.h"
#include "decoder/colour/opened_profile.h"

namespace qm {

namespace {

// The picture's own profile; null when it is sRGB or unreadable.
Profile sourceProfile(cmsContext context, const ColourSource& source)
{
    if (!source.icc.isEmpty()) return opened(context, source.icc);
    if (source.nclx && !isSrgb(*source.nclx)) return opened(context, nclxProfile(*source.nclx));
    return nullptr;
}

}  // namespace

QImage toTargetColours(QImage image, const ColourSource& source, const ColourTarget& target)
{
    if (image.isNull() || (source.untagged() && target.icc.isEmpty())) return image;
    const LcmsContext context = quietContext();
    if (!context) return image;
    if (source.pixels != ColourSource::Pixels::Rgb) return cmykToRgb(context.get(), image, source, target);
    Profile from = sourceProfile(context.get(), source);
    const bool gray = from && cmsGetColorSpace(from.get()) == cmsSigGrayData;
    if (from && !gray && cmsGetColorSpace(from.get()) != cmsSigRgbData) from.reset();  // CMYK pixels are RGB by now
    Profile to = displayProfile(context.get(), target);
    if (!from && !to) return image;
    if (!from) from.reset(cmsCreate_sRGBProfileTHR(context.get()));
    if (!to) to.reset(cmsCreate_sRGBProfileTHR(context.get()));
    if (!from || !to) return image;

    const bool alpha = !gray && image.hasAlphaChannel();
    const cmsUInt32Number inType = gray ? TYPE_GRAY_8 : kRgb32LcmsType;
    const Transform transform(cmsCreateTransformTHR(context.get(), from.get(), inType, to.get(), kRgb32LcmsType,
                                                    INTENT_PERCEPTUAL, alpha ? cmsFLAGS_COPY_ALPHA : 0));
    if (!transform) return image;
    image.convertTo(gray ? QImage::Format_Grayscale8 : alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage converted(image.size(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull() || converted.isNull()) return image;
    if (!alpha) converted.fill(Qt::black);  // the padding byte lcms2 leaves alone: opaque
    cmsDoTransformLineStride(transform.get(), image.constBits(), converted.bits(), cmsUInt32Number(image.width()),
                             cmsUInt32Number(image.height()), cmsUInt32Number(image.bytesPerLine()),
                             cmsUInt32Number(converted.bytesPerLine()), 0, 0);
    return converted;
}

}  // namespace qm

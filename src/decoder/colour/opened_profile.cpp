#include "decoder/colour/opened_profile.h"

#include "decoder/colour/profile_limits.h"

namespace qm {

namespace {

// A profile shorter than its header says was cut off: lcms2 would read its tags as far as they go.
bool whole(const QByteArray& icc)
{
    constexpr qsizetype kHeaderBytes = 128;
    if (icc.size() < kHeaderBytes || icc.size() > kLargestProfileBytes) return false;
    const auto* b = reinterpret_cast<const uchar*>(icc.constData());
    const qint64 declared = qint64(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
    return declared >= kHeaderBytes && declared <= icc.size();
}

bool isRgbDisplay(cmsHPROFILE profile)
{
    return cmsGetColorSpace(profile) == cmsSigRgbData &&
           cmsIsIntentSupported(profile, INTENT_PERCEPTUAL, LCMS_USED_AS_OUTPUT);
}

}  // namespace

Profile opened(cmsContext context, const QByteArray& icc)
{
    if (!whole(icc)) return nullptr;
    return Profile(cmsOpenProfileFromMemTHR(context, icc.constData(), cmsUInt32Number(icc.size())));
}

Profile displayProfile(cmsContext context, const QByteArray& icc)
{
    Profile to = opened(context, icc);
    if (to && !isRgbDisplay(to.get())) to.reset();
    return to;
}

}  // namespace qm

/*
 * Creates lcms2 contexts whose error handler does nothing, and serialises profiles in two calls,
 * the first of which only asks for the size.
 */
#include "decoder/colour/lcms_handles.h"

namespace qm {

namespace {

void ignore(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

LcmsContext quietContext()
{
    LcmsContext context(cmsCreateContext(nullptr, nullptr));
    if (context) cmsSetLogErrorHandlerTHR(context.get(), ignore);
    return context;
}

QByteArray savedProfile(cmsHPROFILE profile)
{
    cmsUInt32Number bytes = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &bytes) || bytes == 0) return {};
    QByteArray saved(qsizetype(bytes), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile, saved.data(), &bytes)) return {};
    // The second call updates bytes, so the array is cut to what it reports.
    saved.truncate(qsizetype(bytes));
    return saved;
}

}  // namespace qm

// lcms2's objects, each freed with its own call, and a context that reports
// nothing: a profile lcms2 refuses is an answer, not news for standard error.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <lcms2.h>

#include <memory>
#include <type_traits>

namespace qm {

// RGB32 and ARGB32 as lcms2 names their bytes in memory.
constexpr cmsUInt32Number kRgb32LcmsType = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;

template <auto free>
struct LcmsFree {
    template <typename T>
    void operator()(T* handle) const { free(handle); }
};

// cmsHPROFILE and cmsHTRANSFORM are both void*.
using LcmsContext = std::unique_ptr<std::remove_pointer_t<cmsContext>, LcmsFree<cmsDeleteContext>>;
using Profile = std::unique_ptr<void, LcmsFree<cmsCloseProfile>>;
using Transform = std::unique_ptr<void, LcmsFree<cmsDeleteTransform>>;
using ToneCurve = std::unique_ptr<cmsToneCurve, LcmsFree<cmsFreeToneCurve>>;

LcmsContext quietContext();

// The profile serialised; empty when lcms2 cannot write it.
QByteArray savedProfile(cmsHPROFILE profile);

}  // namespace qm

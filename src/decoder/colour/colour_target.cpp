/*
 * Keeps lcms2 transforms to one display for reuse between pictures. A lookup that misses opens the
 * context and the two output profiles if need be, runs the caller's maker and stores what it
 * returns, even one without a transform. The mutex is held throughout, so a maker must not call
 * transform() on the same object.
 */
#include "decoder/colour/colour_target.h"

#include "decoder/colour/opened_profile.h"

#include <QCryptographicHash>

#include <algorithm>

namespace qm {

namespace {

constexpr size_t kKept = 8;  // a folder's pictures come from a few cameras and phones

}  // namespace

ColourTransforms::ColourTransforms(const QByteArray& displayIcc) : displayIcc_(displayIcc) {}

QByteArray ColourTransforms::profileKey(const QByteArray& icc)
{
    return QCryptographicHash::hash(icc, QCryptographicHash::Sha256);
}

std::shared_ptr<const ColourTransforms::Made> ColourTransforms::transform(const Key& key, const Maker& make)
{
    std::lock_guard lock(mutex_);
    const auto same = [&key](const auto& kept) { return kept.first.variant == key.variant && kept.first.source == key.source; };
    if (const auto found = std::find_if(kept_.begin(), kept_.end(), same); found != kept_.end()) return found->second;
    if (!context_) {
        // Opened with the first picture that needs it, once.
        context_ = quietContext();
        if (!context_) return nullptr;
        display_ = displayProfile(context_.get(), displayIcc_);
        srgb_.reset(cmsCreate_sRGBProfileTHR(context_.get()));
    }
    if (!srgb_) return nullptr;
    auto made = std::make_shared<const Made>(make(context_.get(), display_.get(), srgb_.get()));
    // Drops the entry made longest ago, as a hit does not move one to the back. Callers still
    // using it hold their own shared pointer.
    if (kept_.size() == kKept) kept_.erase(kept_.begin());
    kept_.emplace_back(key, made);
    return made;
}

// Reads icc, not the moved-from parameter; this relies on icc being declared before transforms.
ColourTarget::ColourTarget(QByteArray profile)
    : icc(std::move(profile)), transforms(std::make_shared<ColourTransforms>(icc))
{
}

}  // namespace qm

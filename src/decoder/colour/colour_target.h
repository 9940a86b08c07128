// What the pictures are converted to, and lcms2 set up for it once: the
// display's profile opened with the first picture, and each transform from a
// picture's colours to it made once and kept (the newest few), since making
// one costs more than converting a preview with it.
#pragma once

#include "decoder/colour/lcms_handles.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qm {

class ColourTransforms {
public:
    explicit ColourTransforms(const QByteArray& displayIcc);

    // What a picture is converted by; grey: from one channel.
    struct Made {
        Transform transform;
        bool grey = false;
    };
    // The source's colours: profileKey() of its profile, or anything naming its colours alike; variant: what
    // else makes another transform (pixel formats).
    struct Key {
        QByteArray source;
        uint32_t variant = 0;
    };
    // A profile's digest: a kept key holds no profile, which may be as large as 64 MiB.
    static QByteArray profileKey(const QByteArray& icc);
    // display: null when the display is sRGB (or its profile cannot be converted to); srgb: lcms2's own.
    using Maker = std::function<Made(cmsContext context, cmsHPROFILE display, cmsHPROFILE srgb)>;

    // The one kept for the key, else made now and kept; lcms2 lets threads convert with one transform.
    std::shared_ptr<const Made> transform(const Key& key, const Maker& make);

private:
    const QByteArray displayIcc_;
    std::mutex mutex_;
    LcmsContext context_;
    Profile display_, srgb_;
    std::vector<std::pair<Key, std::shared_ptr<const Made>>> kept_;  // newest last
};

struct ColourTarget {
    ColourTarget(QByteArray profile = {});  // NOLINT(google-explicit-constructor): a target is its profile

    QByteArray icc;  // empty: sRGB
    std::shared_ptr<ColourTransforms> transforms;
};

}  // namespace qm

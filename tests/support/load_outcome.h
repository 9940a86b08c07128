// What the loader makes of a file: the picture, or the number it fails with.
#pragma once

#include "platform/core/failure.h"
#include "platform/picture/load_picture.h"

#include <QSize>

#include <functional>

namespace qm::test {

struct LoadOutcome {
    int failure = 0;  // 0: a picture
    QImage image;
};

inline LoadOutcome outcomeOf(const std::function<Picture()>& load)
{
    try {
        const Picture picture = load();
        return {0, picture.image()};
    } catch (const Failure& f) {
        return {f.number(), {}};
    }
}

inline LoadOutcome loadFile(const QByteArray& posixPath)
{
    return outcomeOf([&] { return LoadPictureFile(posixPath); });
}

// Sets the loader's target size for the lifetime of the object.
class TargetSize {
public:
    explicit TargetSize(const QSize& pixels) { SetPictureTargetSize(pixels); }
    ~TargetSize() { SetPictureTargetSize(QSize()); }
    TargetSize(const TargetSize&) = delete;
    TargetSize& operator=(const TargetSize&) = delete;
};

inline const QSize kPreviewBox(393, 281);

}  // namespace qm::test

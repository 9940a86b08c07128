// A picture value as the forms runtime hands it around: an image and a handle.
// The empty picture has handle 0; every non-empty picture has its own handle.
#pragma once

#include <QImage>

#include <cstdint>

namespace qm {

class Picture {
public:
    Picture() = default;  // the empty picture
    explicit Picture(QImage image);

    uint32_t Handle() const { return handle_; }
    bool isEmpty() const { return handle_ == 0; }
    const QImage& image() const { return image_; }

private:
    QImage image_;
    uint32_t handle_ = 0;
};

}  // namespace qm

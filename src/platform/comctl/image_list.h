// Image list: 16x16 images under string keys.
#pragma once

#include "platform/core/picture.h"

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

namespace qm {

class ImageList;

struct ListImage {
    QString Key;
    int Index = 0;  // 1-based position
    QImage image;   // 16x16, mask colour already made transparent
};

class ListImages {
public:
    void Clear();
    // Appends under key; fails (35602) when the key is present. An empty key is
    // allowed and never matches a lookup.
    ListImage& Add(const QString& key, const Picture& picture);
    ListImage& operator()(const QString& key);        // fails (35601) when absent
    const ListImage* find(const QString& key) const;  // null when absent
    int Count() const;

private:
    friend class ImageList;
    explicit ListImages(ImageList& owner);
    ImageList& owner_;
    struct Impl;
    std::shared_ptr<Impl> d_;
};

class ImageList {
public:
    ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;
    void setImageSize(int width, int height);
    void setMaskColor(const QColor& color);  // pixels of this colour draw transparent
    ListImages& listImages() { return images_; }
    // Bumped on every change, so views know when to drop what they drew.
    uint64_t generation() const { return generation_; }

private:
    friend class ListImages;
    int width_ = 16, height_ = 16;
    QColor mask_{192, 192, 192};
    ListImages images_;
    uint64_t generation_ = 0;
};

}  // namespace qm

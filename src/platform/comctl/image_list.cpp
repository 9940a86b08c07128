/*
 * Keeps pictures in insertion order and finds them by key, each one scaled and masked once, when
 * it is added. Later size or mask changes therefore touch only pictures added afterwards. A lookup
 * tries a small cache first and then the hash; both hold positions in the deque, so Clear has to
 * empty all three together. Changes to the list raise the owner's generation.
 */
#include "platform/comctl/image_list.h"

#include "platform/core/failure.h"

#include <QHash>

#include <array>
#include <cstdint>
#include <deque>

namespace qm {

// A deque keeps every ListImage where it is, so references handed out stay valid.
struct ListImages::Impl {
    std::deque<ListImage> images;
    QHash<QString, size_t> byKey;  // non-empty keys only
    // Keys found lately, by where their text lives: a scan asks for a few shared
    // type-name texts over and over, which are then recognised without hashing.
    struct Recent {
        QString key;
        size_t index = 0;
    };
    std::array<Recent, 8> recent;
    // The slot is picked from the address of the key's text, so unrelated keys can share one; the
    // caller must compare the slot's key before using its index.
    Recent& recentFor(const QString& key)
    {
        return recent[(reinterpret_cast<uintptr_t>(key.constData()) >> 4) % recent.size()];
    }
};

ListImages::ListImages(ImageList& owner) : owner_(owner), d_(std::make_shared<Impl>()) {}

void ListImages::Clear()
{
    d_->images.clear();
    d_->byKey.clear();
    // A cached position left here would index the emptied deque.
    d_->recent = {};
    ++owner_.generation_;
}

ListImage& ListImages::Add(const QString& key, const Picture& picture)
{
    // Both checks come before any change, so a refused picture leaves the list and its generation
    // as they were.
    if (!key.isEmpty() && d_->byKey.contains(key)) Raise(kErrKeyNotUnique);
    if (picture.isEmpty()) Raise(kErrInvalidPicture);
    QImage image = picture.image().convertToFormat(QImage::Format_ARGB32);
    if (image.size() != QSize(owner_.width_, owner_.height_))
        image = image.scaled(owner_.width_, owner_.height_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The comparison leaves alpha out; a matching pixel becomes 0, which is fully transparent in
    // ARGB32.
    const QRgb mask = owner_.mask_.rgb() & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & RGB_MASK) == mask) line[x] = 0;
    }
    // Taken before the append, the size is the new image's 0-based position; after it, the same
    // size is its 1-based Index. The first image gets 0 in the hash and Index 1.
    if (!key.isEmpty()) d_->byKey.insert(key, d_->images.size());
    ListImage& added = d_->images.emplace_back();
    added.Key = key;
    added.Index = int(d_->images.size());
    added.image = std::move(image);
    ++owner_.generation_;
    return added;
}

ListImage& ListImages::operator()(const QString& key)
{
    Impl::Recent& recent = d_->recentFor(key);
    // Shared text is equal text, so this is a certain hit. An equal key with its own copy of the
    // text falls through to the hash.
    if (key.isSharedWith(recent.key)) return d_->images[recent.index];
    const auto it = d_->byKey.constFind(key);
    if (it == d_->byKey.constEnd()) Raise(kErrElementNotFound);
    recent = {key, *it};
    return d_->images[*it];
}

const ListImage* ListImages::find(const QString& key) const
{
    const auto it = d_->byKey.constFind(key);
    return it == d_->byKey.constEnd() ? nullptr : &d_->images[*it];
}

int ListImages::Count() const
{
    return int(d_->images.size());
}

ImageList::ImageList() : images_(*this) {}

void ImageList::setImageSize(int width, int height)
{
    width_ = width;
    height_ = height;
    ++generation_;
}

void ImageList::setMaskColor(const QColor& color)
{
    mask_ = color;
    ++generation_;
}

}  // namespace qm

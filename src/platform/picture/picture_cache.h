// Decoded previews kept by the identity of the file they came from (device,
// inode, size, modification and change times to the nanosecond), the size
// they were decoded at and the display profile they were converted to, least
// recently used first out. A file that has
// changed since is a different key, so its old picture is never shown.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>

struct stat;

namespace qm::decoder {

struct FileIdentity {
    uint64_t device = 0, inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0, changedNs = 0;
    int width = 0, height = 0;  // the size asked for
    uint64_t displayProfile = 0;  // the key of the profile converted to (0: sRGB)

    bool operator==(const FileIdentity&) const = default;
};

struct FileIdentityHash {
    size_t operator()(const FileIdentity& k) const noexcept;
};

// The identity of an open file for a decode at that size and to that profile; nullopt when it must
// not be kept: it changed too recently for its times to tell a next change apart.
std::optional<FileIdentity> identityOf(const struct stat& st, const QSize& target, uint64_t displayProfile);

class PictureCache {
public:
    static constexpr qint64 kBudgetBytes = qint64{64} << 20;
    static constexpr qint64 kLargestBytes = kBudgetBytes / 4;  // bigger pictures are not kept

    // A picture, or a null image for a file known not to be a picture.
    std::optional<QImage> find(const FileIdentity& key);
    void insert(const FileIdentity& key, const QImage& picture);
    qint64 bytes() const { return bytes_; }

private:
    struct Entry {
        FileIdentity key;
        QImage picture;
    };
    static qint64 costOf(const QImage& picture) { return picture.sizeInBytes() + 256; }

    void erase(std::list<Entry>::iterator entry);

    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<FileIdentity, std::list<Entry>::iterator, FileIdentityHash> index_;
    qint64 bytes_ = 0;
};

}  // namespace qm::decoder

#include "platform/picture/picture_cache.h"

#include <algorithm>
#include <ctime>
#include <functional>

#include <sys/stat.h>

namespace qm::decoder {

namespace {

// File times move in kernel clock ticks: two changes within one tick can leave
// the same times, so a file changed this recently is read but not kept.
constexpr int64_t kSettledNs = 100'000'000;

int64_t ns(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

std::optional<FileIdentity> identityOf(const struct stat& st, const QSize& target, uint64_t displayProfile)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t changed = std::max(ns(st.st_mtim), ns(st.st_ctim));
    if (ns(now) - changed < kSettledNs) return std::nullopt;
    FileIdentity key;
    key.device = st.st_dev;
    key.inode = st.st_ino;
    key.size = st.st_size;
    key.modifiedNs = ns(st.st_mtim);
    key.changedNs = ns(st.st_ctim);
    key.displayProfile = displayProfile;
    key.width = target.isValid() ? target.width() : 0;
    key.height = target.isValid() ? target.height() : 0;
    return key;
}

size_t FileIdentityHash::operator()(const FileIdentity& k) const noexcept
{
    size_t h = 0;
    for (uint64_t part : {k.device, k.inode, uint64_t(k.size), uint64_t(k.modifiedNs), uint64_t(k.changedNs),
                          uint64_t(k.width) << 32 | uint32_t(k.height), k.displayProfile})
        h = (h ^ std::hash<uint64_t>()(part)) * 0x100000001b3ULL;
    return h;
}

std::optional<QImage> PictureCache::find(const FileIdentity& key)
{
    const auto found = index_.find(key);
    if (found == index_.end()) return std::nullopt;
    entries_.splice(entries_.begin(), entries_, found->second);
    return entries_.front().picture;
}

void PictureCache::erase(std::list<Entry>::iterator entry)
{
    bytes_ -= costOf(entry->picture);
    index_.erase(entry->key);
    entries_.erase(entry);
}

void PictureCache::insert(const FileIdentity& key, const QImage& picture)
{
    if (const auto found = index_.find(key); found != index_.end()) erase(found->second);
    const qint64 cost = costOf(picture);
    if (cost > kLargestBytes) return;
    entries_.push_front({key, picture});
    index_[key] = entries_.begin();
    bytes_ += cost;
    while (bytes_ > kBudgetBytes) erase(std::prev(entries_.end()));
}

}  // namespace qm::decoder

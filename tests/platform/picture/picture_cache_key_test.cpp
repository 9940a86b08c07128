// The picture cache's key: every part of a file's identity and the size asked
// for and the display profile count, each alone making another key; a file changed within the settle
// time (its times could not yet tell a next change apart) gets no key at all.
#include "platform/picture/picture_cache.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include <sys/stat.h>

namespace qm::decoder {
namespace {

struct Settled {
    struct stat st {};
    QSize target{393, 281};
    uint64_t displayProfile = 0x9e3779b97f4a7c15;  // a display profile's key (0 is sRGB)
    Settled()
    {
        st.st_dev = 2049;
        st.st_ino = 1234;
        st.st_size = 5000;
        st.st_mtim = {1'600'000'000, 123'456'789};  // long settled, and the same for every case
        st.st_ctim = {1'600'000'100, 987'654'321};
    }
};

struct KeyCase {
    const char* name;
    std::function<void(Settled&)> change;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class CacheKeyPart : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CacheKeyPart, AloneMakesAnotherKey)
{
    const Settled before;
    Settled after;
    GetParam().change(after);
    const std::optional<FileIdentity> kept = identityOf(before.st, before.target, before.displayProfile);
    const std::optional<FileIdentity> asked = identityOf(after.st, after.target, after.displayProfile);
    ASSERT_TRUE(kept && asked);

    PictureCache cache;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    cache.insert(*kept, picture);
    EXPECT_FALSE(cache.find(*asked)) << "the old picture would be shown for the changed file";
    EXPECT_TRUE(cache.find(*kept));
}

INSTANTIATE_TEST_SUITE_P(PictureCache, CacheKeyPart, ::testing::Values(
    KeyCase{"device", [](Settled& s) { s.st.st_dev += 1; }},
    KeyCase{"inode", [](Settled& s) { s.st.st_ino += 1; }},
    KeyCase{"size", [](Settled& s) { s.st.st_size += 1; }},
    KeyCase{"modification_time_by_a_nanosecond", [](Settled& s) { s.st.st_mtim.tv_nsec ^= 1; }},
    KeyCase{"change_time_by_a_nanosecond", [](Settled& s) { s.st.st_ctim.tv_nsec ^= 1; }},
    KeyCase{"target_width", [](Settled& s) { s.target.rwidth() += 1; }},
    KeyCase{"target_height", [](Settled& s) { s.target.rheight() += 1; }},
    KeyCase{"whole_picture", [](Settled& s) { s.target = QSize(); }},
    KeyCase{"display_profile", [](Settled& s) { s.displayProfile += 1; }},
    KeyCase{"display_profile_to_srgb", [](Settled& s) { s.displayProfile = 0; }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PictureCacheKey, AFileChangedWithinTheSettleTimeIsNotKept)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    Settled modified;
    modified.st.st_mtim = now;
    Settled changed;
    changed.st.st_ctim = now;
    EXPECT_FALSE(identityOf(modified.st, modified.target, modified.displayProfile));
    EXPECT_FALSE(identityOf(changed.st, changed.target, changed.displayProfile));
    Settled old;
    EXPECT_TRUE(identityOf(old.st, old.target, old.displayProfile));
}

}  // namespace
}  // namespace qm::decoder

// The shrinker on its worker thread: rows handed over in many batches, spans
// in strides and a row larger than a batch give the picture the shrinker
// gives on the reader's own thread.
#include "decoder/shrink/background_shrinker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace qm::test {
namespace {

std::vector<uint16_t> noise(size_t count)
{
    std::mt19937 random(7);
    std::vector<uint16_t> out(count);
    for (uint16_t& v : out) v = uint16_t(random());
    return out;
}

template <typename Shrinker>
QImage fed(const RowLayout& layout, const QSize& output, const std::vector<uint16_t>& samples)
{
    Shrinker shrinker(layout, output);
    EXPECT_TRUE(shrinker.isValid());
    const int w = layout.size.width();
    const qsizetype row = qsizetype(w) * layout.channels;
    for (int y = 0; y < layout.size.height(); ++y) {
        const uint16_t* line = samples.data() + y * row;
        if (y % 3 == 0) {
            shrinker.addRow(y, line);
        } else {
            // Interlaced-like passes: even pixels, then odd ones.
            shrinker.addPixels(y, 0, (w + 1) / 2, 2, line);
            shrinker.addPixels(y, 1, w / 2, 2, line + layout.channels);
        }
    }
    return shrinker.take();
}

TEST(BackgroundShrinker, GivesTheShrinkersOwnPicture)
{
    // About 15 MiB of rows: several batches of 2 MiB.
    const RowLayout many{{1201, 801}, 4, 16};
    const std::vector<uint16_t> samples = noise(size_t(1201) * 801 * 4);
    for (const QSize output : {QSize(97, 61), QSize(1201, 801)})
        EXPECT_EQ(fed<BackgroundShrinker>(many, output, samples), fed<RowShrinker>(many, output, samples)) << output.width();

    // Rows each larger than a batch.
    const RowLayout wide{{300'000, 3}, 3, 16};
    const std::vector<uint16_t> wideSamples = noise(size_t(300'000) * 3 * 3);
    EXPECT_EQ(fed<BackgroundShrinker>(wide, {50, 2}, wideSamples), fed<RowShrinker>(wide, {50, 2}, wideSamples));
}

TEST(BackgroundShrinker, StopsCleanlyWithoutTake)
{
    const std::vector<uint16_t> samples = noise(size_t(5000) * 4 * 3);
    BackgroundShrinker shrinker({{5000, 100}, 3, 16}, {10, 10});
    for (int y = 0; y < 50; ++y) shrinker.addRow(y, samples.data() + qsizetype(y % 4) * 5000 * 3);
    // Destroyed with batches handed over and one filling, as a reader that failed midway leaves it.
}

}  // namespace
}  // namespace qm::test

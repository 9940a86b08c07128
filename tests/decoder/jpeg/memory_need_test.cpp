// JPEGs whose decode would need more than the decode budget, counting libjpeg's
// coefficient buffer for progressive files, are refused from the header; large
// progressive files within it still load.
#include "progressive_jpeg.h"
#include "support/fixture.h"
#include "support/jpeg_bytes.h"
#include "support/load_outcome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace qm::test {
namespace {

QByteArray progressive(int width, int height, Sampling sampling = Sampling::Yuv420)
{
    return encodeJpeg(photoLike(width, height), sampling, defaultScript(sampling));
}

// A small progressive file whose frame claims width x height.
QByteArray claiming(int width, int height, Sampling sampling)
{
    return withClaimedSize(progressive(64, 64, sampling), width, height);
}

struct NeedCase {
    const char* name;
    std::function<QByteArray()> file;
    QSize target;  // empty: full size
    QSize loadsAs;  // empty: refused
};

void PrintTo(const NeedCase& c, std::ostream* os) { *os << c.name; }

const NeedCase kNeeds[] = {
    // 3 x 3750 x 3750 blocks of 128 bytes: 5.4 GB of coefficients for a 3 KB file.
    {"claims_30000_square_to_box", [] { return claiming(30000, 30000, Sampling::Yuv444); }, kPreviewBox, {}},
    {"claims_30000_square_full", [] { return claiming(30000, 30000, Sampling::Yuv444); }, {}, {}},
    // 4:2:0 holds 1.5 blocks of 128 bytes per 64 pixels: 537.6 MB here, just over 512 MiB.
    {"claims_coefficients_just_over_the_budget", [] { return claiming(16000, 11200, Sampling::Yuv420); }, kPreviewBox, {}},
    {"large_progressive_within_the_budget_to_box", [] { return progressive(3000, 2000); }, kPreviewBox, kPreviewBox},
    {"large_progressive_within_the_budget_full", [] { return progressive(3000, 2000); }, {}, QSize(3000, 2000)},
};

class JpegMemoryNeed : public ::testing::TestWithParam<NeedCase> {};

TEST_P(JpegMemoryNeed, RefusesWhatExceedsTheBudget)
{
    Sandbox box;
    box.add("picture.jpg", GetParam().file());
    const TargetSize target(GetParam().target);
    const LoadOutcome out = loadFile(box.path("picture.jpg"));
    if (!GetParam().loadsAs.isValid()) {
        EXPECT_EQ(out.failure, kErrInvalidPicture);
        return;
    }
    ASSERT_EQ(out.failure, 0);
    EXPECT_EQ(out.image.size(), GetParam().loadsAs);
}

INSTANTIATE_TEST_SUITE_P(Loader, JpegMemoryNeed, ::testing::ValuesIn(kNeeds),
                         [](const ::testing::TestParamInfo<NeedCase>& row) { return std::string(row.param.name); });

// A real 22500 x 33300 progressive file from Debian's gdk-pixbuf tests.
TEST(JpegMemoryNeedOfARealFile, LargeProgressiveIsRefused)
{
    const QByteArray large = "/usr/libexec/installed-tests/gdk-pixbuf/large.jpg";
    if (!QFile::exists(QString::fromLatin1(large))) GTEST_SKIP() << "gdk-pixbuf-tests not installed";
    for (const QSize& size : {kPreviewBox, QSize()}) {
        const TargetSize target(size);
        EXPECT_EQ(loadFile(large).failure, kErrInvalidPicture) << size.width();
    }
}

}  // namespace
}  // namespace qm::test

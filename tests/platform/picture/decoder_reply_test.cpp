// Replies of the decoder process are believed only after every check: each case
// breaks exactly one thing about an otherwise good reply.
#include "decoder_protocol/decode_budget.h"
#include "platform/picture/decoder_reply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace qm::decoder {
namespace {

struct Memfd {
    explicit Memfd(qint64 bytes, int seals = kRequiredSeals)
    {
        fd = ::memfd_create("reply-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        std::vector<char> pixels(size_t(bytes), char(0x7f));
        EXPECT_EQ(::ftruncate(fd, bytes), 0);
        EXPECT_EQ(::pwrite(fd, pixels.data(), pixels.size(), 0), ssize_t(bytes));
        if (seals != 0) {
            EXPECT_EQ(::fcntl(fd, F_ADD_SEALS, seals), 0);
        }
    }
    ~Memfd() { ::close(fd); }
    Memfd(const Memfd&) = delete;
    Memfd& operator=(const Memfd&) = delete;
    int fd = -1;
};

constexpr uint32_t kId = 7;

Reply goodReply()
{
    Reply reply;
    reply.id = kId;
    reply.status = Status::Picture;
    reply.format = PixelFormat::Rgb32;
    reply.width = 5;
    reply.height = 3;
    reply.stride = 20;
    return reply;
}

struct ReplyCase {
    const char* name;
    std::function<void(Reply&)> change;
    qint64 memfdBytes = 60;  // 0: no descriptor comes with the reply
    int seals = kRequiredSeals;
    ReplyOutcome::Kind expected = ReplyOutcome::Malformed;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class ReplyParsing : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyParsing, BelievesOnlyAWholeGoodReply)
{
    const ReplyCase& c = GetParam();
    Reply reply = goodReply();
    c.change(reply);
    std::optional<Memfd> pixels;
    if (c.memfdBytes > 0) pixels.emplace(c.memfdBytes, c.seals);
    const ReplyOutcome outcome = parseReply(&reply, sizeof reply, pixels ? pixels->fd : -1);
    EXPECT_EQ(outcome.kind, c.expected);
    if (c.expected != ReplyOutcome::Malformed) {
        EXPECT_EQ(outcome.id, kId);
    }
    if (c.expected == ReplyOutcome::Declared) {
        EXPECT_EQ(outcome.declaredPixels, 15);
    }
    if (c.expected == ReplyOutcome::Picture) {
        EXPECT_EQ(outcome.image.size(), QSize(5, 3));
        EXPECT_EQ(reinterpret_cast<const QRgb*>(outcome.image.constScanLine(2))[4], 0x7f7f7f7fu);
    }
}

const auto keep = [](Reply&) {};

INSTANTIATE_TEST_SUITE_P(Decoder, ReplyParsing, ::testing::Values(
    ReplyCase{"good", keep, 60, kRequiredSeals, ReplyOutcome::Picture},
    ReplyCase{"good_with_alpha", [](Reply& r) { r.format = PixelFormat::Argb32Premultiplied; }, 60, kRequiredSeals,
              ReplyOutcome::Picture},
    ReplyCase{"not_a_picture", [](Reply& r) { r.status = Status::NotAPicture; }, 0, 0, ReplyOutcome::NotAPicture},
    ReplyCase{"not_a_picture_with_a_descriptor", [](Reply& r) { r.status = Status::NotAPicture; }},
    ReplyCase{"dropped", [](Reply& r) { r.status = Status::Dropped; }, 0, 0, ReplyOutcome::Dropped},
    ReplyCase{"dropped_with_a_descriptor", [](Reply& r) { r.status = Status::Dropped; }},
    ReplyCase{"declared", [](Reply& r) { r.status = Status::Declared; }, 0, 0, ReplyOutcome::Declared},
    ReplyCase{"declared_with_a_descriptor", [](Reply& r) { r.status = Status::Declared; }},
    ReplyCase{"declared_empty", [](Reply& r) { r.status = Status::Declared, r.height = 0; }, 0},
    ReplyCase{"picture_without_descriptor", keep, 0},
    ReplyCase{"wrong_magic", [](Reply& r) { r.magic ^= 1; }},
    ReplyCase{"unknown_status", [](Reply& r) { r.status = Status(9); }},
    ReplyCase{"unknown_format", [](Reply& r) { r.format = PixelFormat(9); }},
    ReplyCase{"zero_width", [](Reply& r) { r.width = 0; }},
    ReplyCase{"negative_height", [](Reply& r) { r.height = -3; }},
    ReplyCase{"stride_short_of_a_row", [](Reply& r) { r.stride = 16; }},
    ReplyCase{"stride_beyond_a_row", [](Reply& r) { r.stride = 24; }, 72},
    ReplyCase{"memfd_smaller", keep, 56},
    ReplyCase{"memfd_larger", keep, 64},
    ReplyCase{"over_the_memory_budget", [](Reply& r) {
        r.width = 1 << 14;
        r.stride = uint32_t(r.width) * 4;
        r.height = int32_t(kDecodeMemoryBudgetBytes / r.stride) + 1;
    }},
    ReplyCase{"writable", keep, 60, kRequiredSeals & ~F_SEAL_WRITE},
    ReplyCase{"may_shrink", keep, 60, kRequiredSeals & ~F_SEAL_SHRINK},
    ReplyCase{"may_grow", keep, 60, kRequiredSeals & ~F_SEAL_GROW},
    ReplyCase{"seals_may_change", keep, 60, kRequiredSeals & ~F_SEAL_SEAL}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ReplyParsing, WrongLengthsAreMalformed)
{
    const Reply reply = goodReply();
    Memfd pixels(60);
    EXPECT_EQ(parseReply(&reply, sizeof reply - 1, pixels.fd).kind, ReplyOutcome::Malformed);
    std::vector<char> longer(sizeof reply + 4);
    std::memcpy(longer.data(), &reply, sizeof reply);
    EXPECT_EQ(parseReply(longer.data(), longer.size(), pixels.fd).kind, ReplyOutcome::Malformed);
}

// Seals first: an unsealed memory file is refused for that before its size is
// read, since a size read before the seals could change before the mapping.
TEST(ReplyParsing, AnUnsealedMemoryFileIsRefusedForItsSealsBeforeItsSize)
{
    const Reply reply = goodReply();
    Memfd pixels(56, 0);
    const ReplyOutcome outcome = parseReply(&reply, sizeof reply, pixels.fd);
    EXPECT_EQ(outcome.kind, ReplyOutcome::Malformed);
    EXPECT_STREQ(outcome.wrong, "its memory file is not sealed");
}

TEST(ReplyParsing, ThePictureOutlivesTheDescriptor)
{
    const Reply reply = goodReply();
    QImage image;
    {
        Memfd pixels(60);
        image = parseReply(&reply, sizeof reply, pixels.fd).image;
    }
    ASSERT_EQ(image.size(), QSize(5, 3));
    EXPECT_EQ(reinterpret_cast<const QRgb*>(image.constScanLine(0))[0], 0x7f7f7f7fu);
}

// The time a picture gets grows with the pixels it declares, between the base
// budget and the cap.
TEST(DecodeTimeBudget, GrowsWithTheDeclaredSizeUpToTheCap)
{
    const struct {
        qint64 pixels;
        int ms;
    } cases[] = {
        {0, kDecodeTimeBudgetMs},
        {kPixelsPerTimeBudget, kDecodeTimeBudgetMs},
        {kPixelsPerTimeBudget * 3 / 2, kDecodeTimeBudgetMs * 3 / 2},
        {kPixelsPerTimeBudget * 4 - 1, kDecodeTimeBudgetMs * 4 - 1},
        {kPixelsPerTimeBudget * 4, kDecodeTimeBudgetCapMs},
        {qint64(30000) * 30000, kDecodeTimeBudgetCapMs},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeTimeBudgetMs(c.pixels), c.ms) << c.pixels;
    static_assert(kDecodeTimeBudgetCapMs == kDecodeTimeBudgetMs * 4, "the cases above assume the cap at 48 MP");
}

}  // namespace
}  // namespace qm::decoder

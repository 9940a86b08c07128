/*
 * Reassembles an ICC profile that a JPEG splits over several segments. During a header walk take
 * files each chunk under its sequence number, and profile joins them afterwards. The first
 * contradiction sets broken_, which is not cleared again, so later segments are ignored and the
 * result is empty.
 */
#include "decoder/colour/jpeg_icc.h"

#include "decoder/colour/device_reads.h"
#include "decoder/colour/profile_limits.h"
#include "decoder/jpeg/header_segments.h"

#include <algorithm>

namespace qm {

namespace {

constexpr int kApp2 = 0xE2;
constexpr char kSignature[] = "ICC_PROFILE";  // with its NUL: 12 bytes
constexpr int kSignatureBytes = 12;
constexpr int kHeadBytes = kSignatureBytes + 2;  // then the chunk's sequence number and the count

}  // namespace

void JpegIccChunks::take(const JpegSegment& segment)
{
    if (broken_ || segment.marker() != kApp2 || segment.length() <= kHeadBytes) return;
    const QByteArray head = segment.read(0, kHeadBytes);
    if (head.size() != kHeadBytes || !std::equal(kSignature, kSignature + kSignatureBytes, head.constData())) return;
    const int sequence = uchar(head[kSignatureBytes]);
    const int count = uchar(head[kSignatureBytes + 1]);
    // Sequence numbers start at 1, and the chunks must agree on the count: chunk 3 of 2, or a
    // count of 4 after one of 3, spoils the whole profile.
    broken_ = sequence == 0 || count == 0 || sequence > count || (declared_ != 0 && count != declared_);
    if (broken_) return;
    declared_ = count;
    chunks_.resize(size_t(count));
    QByteArray& chunk = chunks_[size_t(sequence - 1)];
    const qint64 length = segment.length() - kHeadBytes;
    // Counted before the read, so an oversized profile is refused without loading the chunk that
    // exceeds the limit.
    total_ += length;
    broken_ = !chunk.isEmpty() || total_ > kLargestProfileBytes;
    if (broken_) return;
    chunk = segment.read(kHeadBytes, length);
    broken_ = chunk.size() != length;
}

QByteArray JpegIccChunks::profile() const
{
    if (broken_) return {};
    QByteArray profile;
    for (const QByteArray& chunk : chunks_) {
        // An empty slot is a chunk that never came.
        if (chunk.isEmpty()) return {};
        profile += chunk;
    }
    return profile;
}

QByteArray jpegIccProfile(QIODevice* device, qint64 start)
{
    const RestorePosition restore(device);
    JpegIccChunks chunks;
    walkJpegHeader(device, start, [&chunks](const JpegSegment& segment) {
        chunks.take(segment);
        return true;
    });
    return chunks.profile();
}

}  // namespace qm

// The bytes of a JPEG file as a decoder of our own walks them: read ahead from a
// QIODevice in large chunks, looked at in place, never more than the decoder
// asks for.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <vector>

class QIODevice;

namespace qm {

class JpegStream {
public:
    explicit JpegStream(QIODevice* device) : device_(device) {}

    // At least count bytes at data(), unless the file ends first.
    bool ensure(size_t count) { return end_ - pos_ >= count || fill(count); }
    const uchar* data() const { return buffer_.data() + pos_; }
    size_t available() const { return end_ - pos_; }
    void skip(size_t count) { pos_ += count; }  // at most available()

    // Over fill bytes to the next marker, whose code it returns (-1 at the end of the file).
    int nextMarker();
    // Over entropy-coded data (stuffed bytes and restarts included) to the
    // marker after it, keeping the data without stuffing in out and the offset
    // in it of each restart; false when the file ends first, a restart is out
    // of sequence, or the data would exceed limit bytes. Without out, nothing
    // is kept or checked.
    bool readEntropyData(std::vector<uint8_t>* out, std::vector<size_t>* restarts, size_t limit);
    bool skipEntropyData() { return readEntropyData(nullptr, nullptr, 0); }

private:
    bool fill(size_t count);

    QIODevice* device_;
    std::vector<uchar> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
};

}  // namespace qm

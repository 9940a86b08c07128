/*
 * Moves the bit position through the restart segments, each entered only once the one before it is
 * used up to its last partial byte.
 */
#include "decoder/jpeg/bit_reader.h"

namespace qm {

JpegBitReader::JpegBitReader(std::vector<uint8_t> data, std::vector<size_t> restarts)
    : data_(std::move(data)), restarts_(std::move(restarts)), size_(data_.size())
{
    end_ = restarts_.empty() ? size_ : restarts_[0];
    // Zeros behind size_ back peek's eight-byte loads near the end.
    data_.resize(data_.size() + kMaxBlockBytes + sizeof(uint64_t), 0);
}

bool JpegBitReader::restart()
{
    if (!endsHere() || segment_ >= restarts_.size()) return false;
    pos_ = end_ * 8;
    ++segment_;
    end_ = segment_ < restarts_.size() ? restarts_[segment_] : size_;
    return true;
}

bool JpegBitReader::endedCleanly() const { return segment_ == restarts_.size() && endsHere(); }

}  // namespace qm

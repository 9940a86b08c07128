// The 128-byte header of a ZSoft PCX file, checked before anything is allocated:
// every size it claims is compared, in 64-bit arithmetic, with what the file can
// hold and with the allocation limit.
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

namespace qm::pcx {

constexpr int kHeaderSize = 128;

struct Header {
    int version = 0;
    bool rle = false;
    int bitsPerPixel = 0;
    int planes = 0;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;                // per plane
    std::array<uint8_t, 48> palette16{};  // 16 RGB triplets

    qint64 lineBytes() const { return qint64(bytesPerLine) * planes; }
};

// True when the bytes start like a PCX file: the magic, a known version, a known encoding.
bool looksLikePcx(const QByteArray& start);

// The header when the file can be decoded: a supported bits x planes pair, a
// sane rectangle, scanlines wide enough for the width, a decoded size that the
// file's payload can expand to, and 32-bit pixels within allocationLimitBytes
// (0 = no limit). fileSize counts the header too.
std::optional<Header> parseHeader(const QByteArray& bytes, qint64 fileSize, qint64 allocationLimitBytes);

}  // namespace qm::pcx

// The messages between the window and its decoder process, over one Unix
// SOCK_SEQPACKET socket. A request carries the picture file's descriptor
// (SCM_RIGHTS), opened by the window, and an empty memfd the window made for
// the pixels: the process fills it and seals it against any change, and the
// reply carries no descriptor. The process makes no memory file of its own, so
// what it can hold in them is what the window handed it. The display's colour
// profile goes once in a message of its own, with a sealed memfd, before the
// first request that names it. Both sides include this:
// the window (platform/picture) and the decoder process (decoder).
#pragma once

#include <cstdint>

#include <fcntl.h>

namespace qm::decoder {

constexpr int kSocketFd = 3;  // where the decoder process finds its end of the socket

constexpr uint32_t kRequestMagic = 0x51524551;  // "QERQ"
constexpr uint32_t kReplyMagic = 0x51524550;    // "PERQ"
constexpr uint32_t kProfileMagic = 0x51524350;  // "PCRQ"

// The largest ICC profile either side takes: the display's, which the window
// hands over, and a picture file's (decoder/colour/profile_limits.h). Printer
// and camera profiles with large tables pass 8 MiB; a JPEG's 255 APP2 chunks
// hold 16 MiB at most.
constexpr int64_t kLargestProfileBytes = int64_t{64} << 20;

// Pixels cross as 32-bit words, rows without padding.
enum class PixelFormat : uint32_t { Rgb32 = 1, Argb32Premultiplied = 2 };

// A picture the window waits for goes first; read-ahead waits behind it, and
// read-ahead not yet begun when such a request comes is dropped.
enum class Priority : uint32_t { Shown = 1, ReadAhead = 2 };

// Declared: the size about to be decoded, sent before the final reply, which
// comes later with the same id.
enum class Status : uint32_t { Picture = 1, NotAPicture = 2, Dropped = 3, Declared = 4 };

struct Request {
    uint32_t magic = kRequestMagic;
    uint32_t id = 0;
    Priority priority = Priority::Shown;
    int32_t targetWidth = 0;  // 0 x 0: the picture's own size
    int32_t targetHeight = 0;
    char formatHint[16] = {};  // the file's lower-case suffix, NUL-terminated
    uint64_t displayProfile = 0;  // the key of the profile to convert to; 0: sRGB
};

// The profile later requests name by its key, in the memfd it carries; the
// process keeps the last one. A request naming another key gets sRGB.
struct ProfileMessage {
    uint32_t magic = kProfileMagic;
    uint32_t reserved = 0;
    uint64_t key = 0;
};

struct Reply {
    uint32_t magic = kReplyMagic;
    uint32_t id = 0;
    Status status = Status::NotAPicture;
    PixelFormat format = PixelFormat::Rgb32;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t stride = 0;  // bytes per row
};

// Every seal a reply's memfd must carry: once they are set, neither side can
// change the pixels or the size, and no further seal can be added or removed.
constexpr int kRequiredSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

}  // namespace qm::decoder

// The window's check of decoder replies on arbitrary replies: the message's
// bytes, then one byte choosing the memfd's seals (bit 4: no memfd at all; bit 6:
// a message two bytes short), then the memfd's contents.
#include "decoder_protocol/messages.h"
#include "platform/picture/decoder_reply.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qm::decoder;
    const size_t message = std::min(size, sizeof(Reply) + 2);  // also longer ones
    if (size < message + 1) return 0;
    const uint8_t choice = data[message];
    int fd = -1;
    if ((choice & 0x10) == 0) {
        fd = ::memfd_create("fuzz", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0) return 0;
        const size_t pixels = size - message - 1;
        if (pixels > 0 && ::write(fd, data + message + 1, pixels) != ssize_t(pixels)) {
            ::close(fd);
            return 0;
        }
        const int seals[] = {F_SEAL_WRITE, F_SEAL_SHRINK, F_SEAL_GROW, F_SEAL_SEAL};
        int chosen = 0;
        for (int i = 0; i < 4; ++i)
            if (choice & (1 << i)) chosen |= seals[i];
        ::fcntl(fd, F_ADD_SEALS, chosen);
    }
    // Reading every pixel shows a view that reaches past the mapping.
    const ReplyOutcome outcome = parseReply(data, message - (choice & 0x40 ? 2 : 0), fd);
    uint32_t sum = 0;
    for (int y = 0; y < outcome.image.height(); ++y) {
        const uchar* row = outcome.image.constScanLine(y);
        for (qsizetype x = 0; x < outcome.image.bytesPerLine(); ++x) sum += row[x];
    }
    if (fd >= 0) ::close(fd);
    return int(sum & 0);
}

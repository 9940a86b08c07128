#include "decoder_protocol/descriptor_passing.h"

#include <array>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>

namespace qm::decoder {

namespace {
constexpr int kMostFds = 4;  // more than a message ever needs, so extra ones show
}  // namespace

bool sendMessage(int socket, const void* data, size_t size, std::initializer_list<int> fds)
{
    iovec part{const_cast<void*>(data), size};
    std::array<int, kMostFds> passed{};
    size_t count = 0;
    for (int fd : fds)
        if (fd >= 0 && count < passed.size()) passed[count++] = fd;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * kMostFds)> control{};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (count > 0) {
        message.msg_control = control.data();
        message.msg_controllen = CMSG_SPACE(sizeof(int) * count);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * count);
        std::memcpy(CMSG_DATA(header), passed.data(), sizeof(int) * count);
    }
    ssize_t sent = 0;
    do {
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == ssize_t(size);
}

ReceivedMessage receiveMessage(int socket, void* buffer, size_t size, int flags)
{
    iovec part{buffer, size};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * kMostFds)> control{};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    ReceivedMessage got;
    do {
        got.size = ::recvmsg(socket, &message, flags | MSG_CMSG_CLOEXEC);
    } while (got.size < 0 && errno == EINTR);
    const int error = errno;
    got.truncated = (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            got.fds.push_back(fd);
        }
    }
    errno = error;
    return got;
}

}  // namespace qm::decoder

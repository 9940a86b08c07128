// Messages over a SOCK_SEQPACKET socket that carry file descriptors
// (SCM_RIGHTS): how the window and its decoder process talk. Both sides use it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include <sys/types.h>

namespace qm::decoder {

// Sends one message with the descriptors in it (those < 0 left out, at most
// four); true when the whole message went.
bool sendMessage(int socket, const void* data, size_t size, std::initializer_list<int> fds = {});

struct ReceivedMessage {
    ssize_t size = -1;       // as recvmsg gives it: 0 when the peer hung up
    bool truncated = false;  // the message or its descriptors did not fit
    std::vector<int> fds;    // close-on-exec; the caller closes them
};

// Receives one message into buffer (flags as for recvmsg), and every
// descriptor it carried; errno stays as recvmsg left it.
ReceivedMessage receiveMessage(int socket, void* buffer, size_t size, int flags);

}  // namespace qm::decoder

// The decoder process's one job: for each request on the socket, decode the
// picture from the descriptor it carries and answer with the pixels in a
// sealed memfd, or with "not a picture". Returns when the window hangs up.
#pragma once

namespace qm::decoder {

void serve(int socketFd);

}  // namespace qm::decoder

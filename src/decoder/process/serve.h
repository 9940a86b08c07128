// The decoder process's one job: for each request on the socket, decode the
// picture from the descriptor it carries and answer with the pixels in a
// sealed memfd, or with "not a picture". The picture the window waits for is
// decoded on a thread of its own, so read-ahead never delays it; read-ahead
// queued behind it is dropped. Ends the process when the window hangs up.
#pragma once

namespace qm::decoder {

[[noreturn]] void serve(int socketFd);

}  // namespace qm::decoder

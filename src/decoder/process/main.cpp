// quelmaro-decoder: decodes pictures for the window, in a process of its own
// that can touch nothing but the descriptors it is handed. Started by the
// window with its end of a Unix socket as descriptor 3.
#include "decoder/process/lockdown.h"
#include "decoder/process/namespaces.h"
#include "decoder/preload_decoders.h"
#include "decoder/process/serve.h"
#include "decoder_protocol/messages.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <csignal>
#include <cstdio>

#include <linux/close_range.h>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace qm::decoder;
    // The window going away ends us too, whatever we are doing.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    struct stat st {};
    if (::fstat(kSocketFd, &st) != 0 || !S_ISSOCK(st.st_mode)) {
        std::fprintf(stderr, "quelmaro-decoder: started by quelmaro only (no socket on descriptor %d)\n", kSocketFd);
        return 2;
    }
    // Nothing inherited beyond the standard descriptors and the socket.
    ::close_range(kSocketFd + 1, ~0U, 0);
    // No transparent huge pages: a picture's buffers are touched once, and a
    // huge page's first touch zeroes 2 MiB and may stall on compaction, which
    // made a 12 MP AVIF's preview take 250 ms in some starts and 420 in others.
    ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    // While there is one thread; the root is emptied later, once all is loaded.
    const bool isolated = enterNamespaces();
    // Few allocator arenas: each reserves 64 MiB of the limited address space.
    ::mallopt(M_ARENA_MAX, 2);
    // Blocks of a picture's working memory up to 32 MiB come from the heap and
    // stay there for the next picture, up to 64 MiB kept: handing pages back and
    // faulting them in again cost a large preview a third of its time.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);

    QCoreApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    QThreadPool::globalInstance()->setExpiryTimeout(-1);  // threads made once serve every picture
    qm::preloadDecoders();
    if (!lockDown(kSocketFd, isolated)) {
        std::fprintf(stderr, "cannot lock the process down; not decoding\n");
        return 3;
    }
    serve(kSocketFd);
}

// How many threads a codec may use for one picture: the processors this process
// may run on, at most eight (past that, one picture gains too little).
#pragma once

namespace qm {

int workerCount();

// Threads for a codec started on this thread: one, unless a CodecThreads lives
// here. A HEIF grid's tiles decode on libheif's own threads, which keep one
// each; a picture of one image decodes on the caller's thread, whose codec
// takes the processors: one level of threads either way.
int codecThreads();

class CodecThreads {
public:
    explicit CodecThreads(int count);
    ~CodecThreads();
    CodecThreads(const CodecThreads&) = delete;
    CodecThreads& operator=(const CodecThreads&) = delete;

private:
    int previous_;
};

}  // namespace qm

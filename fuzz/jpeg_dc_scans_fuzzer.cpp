// Our progressive JPEG preview on arbitrary bytes: our own scan reader, and
// libjpeg's buffered mode behind it with the scan filter and the completion
// check. A 1 x 1 decode size takes the 1/8 path for any picture.
#include "decoder/jpeg/dc_scans.h"
#include "fuzz_qt.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qm::fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qm::fuzz::InputDevice input(data, size);
    qm::decodeJpegDcScans(input.device(), QSize(1, 1));
    return 0;
}

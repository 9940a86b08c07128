// Our BMP reader (headers, plain and run-length rows into the row shrinker) on
// arbitrary bytes, at the preview's size for odd lengths and full size for even.
#include "decoder/bmp/bmp_decoder.h"
#include "fuzz_qt.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qm::fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qm::fuzz::InputDevice input(data, size);
    qm::decodeBmp(input.device(), size % 2 == 1 ? QSize(393, 281) : QSize());
    return 0;
}

// The whole decoding path of the loader on arbitrary bytes, at the preview's
// size for odd lengths and at full size for even ones; every other pair of
// lengths as a file named .tga.
#include "decoder/decode_picture.h"
#include "fuzz_qt.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qm::fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qm::fuzz::InputDevice input(data, size);
    qm::decodePicture(input.device(), size % 2 == 1 ? QSize(393, 281) : QSize(), size % 4 >= 2 ? "tga" : "");
    return 0;
}

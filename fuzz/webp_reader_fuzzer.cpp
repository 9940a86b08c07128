// Our WebP reader (libwebp's scaled decoding, an animation's first frame) on
// arbitrary bytes, at the preview's size for odd lengths and full size for even.
#include "decoder/webp/webp_decoder.h"
#include "fuzz_qt.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qm::fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qm::fuzz::InputDevice input(data, size);
    qm::ColourSource colours;
    qm::decodeWebp(input.device(), size % 2 == 1 ? QSize(393, 281) : QSize(), &colours);
    return 0;
}

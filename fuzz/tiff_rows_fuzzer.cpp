// Our TIFF reader (libtiff's strips, tiles and reduced images, reduced as they arrive) on
// arbitrary bytes, at the preview's size for odd lengths and at a size that
// most pictures are larger than for even ones.
#include "decoder/tiff/tiff_rows.h"
#include "fuzz_qt.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qm::fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qm::fuzz::InputDevice input(data, size);
    qm::decodeTiffRows(input.device(), 0, size % 2 == 1 ? QSize(393, 281) : QSize(17, 9));
    return 0;
}

// The whole decoding path of the loader on arbitrary bytes, at the preview's
// size for odd lengths and at full size for even ones; every other pair of
// lengths as a file named .tga. The decoders are those the decoder process
// loads, our libheif plugins included.
#include "decoder/decode_picture.h"
#include "decoder/preload_decoders.h"
#include "decoder/raw_decoder.h"
#include "fuzz_qt.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qm::fuzz::startQt();
    qm::preloadDecoders();  // our libheif plugins among them, as the decoder process has them
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Camera files go to LibRaw, whose own parser faults on some of them (0.20
    // reads out of bounds in parse_tiff_ifd): the decoder process contains that
    // (tests/decoder), and fuzzing it here would only find LibRaw's faults.
    const auto head = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(std::min<size_t>(size, 4096)));
    if (qm::mayBeRaw(head)) return 0;
    qm::fuzz::InputDevice input(data, size);
    qm::decodePicture(input.device(), size % 2 == 1 ? QSize(393, 281) : QSize(), size % 4 >= 2 ? "tga" : "");
    return 0;
}

// Our PCX reader on arbitrary bytes.
#include "decoder/pcx/handler.h"
#include "fuzz_qt.h"

#include <QImage>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qm::fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qm::fuzz::InputDevice input(data, size);
    qm::PcxHandler handler;
    handler.setDevice(input.device());
    handler.option(QImageIOHandler::Size);
    QImage image;
    handler.read(&image);
    return 0;
}

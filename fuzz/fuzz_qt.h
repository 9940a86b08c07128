// What every fuzz target sets up once: Qt without a display, and a byte buffer
// as the device the picture code reads.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace qm::fuzz {

inline void startQt()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.gui.imageio*=false");  // decoders warn on nearly every input
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// A read-only buffer over the fuzzer's bytes, without copying them.
class InputDevice {
public:
    InputDevice(const uint8_t* data, size_t size)
        : bytes_(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))), buffer_(&bytes_)
    {
        buffer_.open(QIODevice::ReadOnly);
    }
    QIODevice* device() { return &buffer_; }

private:
    QByteArray bytes_;
    QBuffer buffer_;
};

}  // namespace qm::fuzz

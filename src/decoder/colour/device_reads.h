// Reading a file's colour description from its device before a codec decodes
// it: the position is put back afterwards, and reads are whole or failures.
#pragma once

#include <QIODevice>

namespace qm {

class RestorePosition {
public:
    explicit RestorePosition(QIODevice* device) : device_(device), at_(device->pos()) {}
    ~RestorePosition() { device_->seek(at_); }
    RestorePosition(const RestorePosition&) = delete;
    RestorePosition& operator=(const RestorePosition&) = delete;

private:
    QIODevice* device_;
    qint64 at_;
};

inline bool readExactly(QIODevice* device, char* into, qint64 length) { return device->read(into, length) == length; }

}  // namespace qm

// The test program's standard error, into a file, while it lives: what the
// window writes to its log, the decoder process's lines among it.
#pragma once

#include <QByteArray>

namespace qm::test {

class CapturedStandardError {
public:
    explicit CapturedStandardError(const QByteArray& path);
    ~CapturedStandardError() { restore(); }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    QByteArray text() const;
    void restore();

private:
    int file_, saved_;
};

}  // namespace qm::test

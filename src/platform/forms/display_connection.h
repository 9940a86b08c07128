// Opening the display without a crash: while the application object connects,
// the toolkit's messages are held back; when it cannot connect (no display, one
// that does not answer, no platform plugin that works) it would abort with a
// core dump after several lines of advice. The program then says so in one line
// on standard error and exits with status 1. Once connected, the messages held
// back go out as they came.
#pragma once

#include <QtGlobal>

namespace qm {

class DisplayConnection {
public:
    DisplayConnection();  // before the application object
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    void opened();  // right after it; the destructor does it too

private:
    QtMessageHandler previous_;
    bool open_ = false;
};

}  // namespace qm

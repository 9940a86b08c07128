// The window's side of the decoder process. A picture the window shows is
// waited for, at most the time budget; while it waits the window keeps
// painting and answering the window manager, and user input waits in the
// queue, handled afterwards in order. Read-ahead asks for pictures without
// waiting, and their replies fill the picture cache while the window is idle.
// A process that crashes, hangs, overruns or answers nonsense is killed and
// started afresh for the next picture.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace qm::decoder {

// The picture in the open file fd; nullopt when it is not a picture or the
// process failed on it. A picture seen before and unchanged since costs no decode.
std::optional<QImage> decodeShown(int fd, const QSize& target, const QByteArray& formatHint);

// Has the picture in fd decoded into the cache when the process has time.
void decodeAhead(int fd, const QSize& target, const QByteArray& formatHint);

}  // namespace qm::decoder

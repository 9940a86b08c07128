// The window's side of the decoder process: starts it on first use, hands it a
// picture file's descriptor and waits for the pixels, at most the time budget.
// While it waits the window keeps painting and answering the window manager;
// user input waits in the queue and is handled afterwards, in order. A process
// that crashes, hangs, overruns or answers nonsense is killed and started
// afresh for the next picture.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace qm::decoder {

// The decoded picture; nullopt when it is not a picture or the process failed.
std::optional<QImage> decodeFile(int fd, const QSize& target, const QByteArray& formatHint);

}  // namespace qm::decoder

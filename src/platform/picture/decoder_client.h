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

#include <sys/stat.h>

#include <optional>

namespace qm::decoder {

// file is the lstat of the picture's file: with the target size and the
// display's profile it names a decoded picture in the cache.

// The picture decoded before from this file, unchanged since (a null image
// when it was no picture); nullopt when there is none.
std::optional<QImage> decodedBefore(const struct stat& file, const QSize& target);
// Whether read-ahead is decoding it now (the shown picture then waits for that).
bool decodingAhead(const struct stat& file, const QSize& target);

// The picture in the open file fd (the file's bytes); nullopt when it is not a
// picture or the process failed on it. A picture seen before and unchanged
// since costs no decode.
std::optional<QImage> decodeShown(int fd, const struct stat& file, const QSize& target, const QByteArray& formatHint);

// Whether the picture is neither decoded nor being decoded.
bool wantedAhead(const struct stat& file, const QSize& target);
// Has the picture in fd decoded into the cache when the process has time.
void decodeAhead(int fd, const struct stat& file, const QSize& target, const QByteArray& formatHint);

}  // namespace qm::decoder

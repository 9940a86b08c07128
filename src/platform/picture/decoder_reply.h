// Takes apart a reply of the decoder process. The process may have been taken
// over by a hostile file, so nothing in the reply is believed until checked:
// magic, status, format, dimensions within the memory budget, a
// stride that is exactly a row, a memfd with every seal and then of exactly
// that size (sealed first, so its size cannot change after it is checked).
#pragma once

#include "decoder_protocol/messages.h"

#include <QImage>

#include <cstddef>
#include <optional>

namespace qm::decoder {

struct ReplyOutcome {
    enum Kind { Picture, NotAPicture, Dropped, Declared, Malformed } kind = Malformed;
    uint32_t id = 0;  // the request answered; the caller checks it is one it made
    QImage image;     // for Picture: a read-only view of the memfd's pixels
    qint64 declaredPixels = 0;  // for Declared: what the picture being decoded claims
    const char* wrong = "";     // for Malformed: what was wrong with it
};

// bytes/size: the message as received; pixelsFd: the descriptor it carried, or
// -1. Never takes ownership of pixelsFd.
ReplyOutcome parseReply(const void* bytes, size_t size, int pixelsFd);

}  // namespace qm::decoder

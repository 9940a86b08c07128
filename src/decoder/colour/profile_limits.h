// The largest ICC profile taken from a file: the one the display's may be
// (decoder_protocol/messages.h); anything larger is ignored.
#pragma once

#include "decoder_protocol/messages.h"

namespace qm {

using decoder::kLargestProfileBytes;

}  // namespace qm

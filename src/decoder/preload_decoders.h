// Loads every decoder the loader may use (Qt's image plugins and the codec
// libraries behind them) so that decoding later needs no file to be opened:
// the decoder process calls this before it locks itself down.
#pragma once

namespace qm {

void preloadDecoders();

}  // namespace qm

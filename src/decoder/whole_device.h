// The whole of a picture file in memory, for the codec libraries that decode
// from a buffer (the decoder process may open no path). A file larger than the
// decode budget is refused before it is read.
#pragma once

#include <QByteArray>

#include <optional>

class QIODevice;

namespace qm {

std::optional<QByteArray> readWholeDevice(QIODevice* device);

}  // namespace qm

#pragma once

#include <QString>

namespace qm {

// The text of a fixed-width character field up to its first NUL.
QString TrimNull(const QString& text);

}  // namespace qm

// The one process-wide system small-icon image list: 16x16 icons from the icon
// theme, each distinct picture stored once.
#pragma once

#include "platform/core/win_types.h"

#include <QImage>
#include <QStringList>

namespace qm::shell {

enum class FallbackShape { Page, Folder };

HIMAGELIST systemImageList();

// The index of the first theme icon of the names that exists, rendered at
// 16x16; with none, a drawn picture of the shape. The same picture always
// gets the same index.
int iconIndex(const QStringList& themeNames, FallbackShape shape);

const QImage* icon(HIMAGELIST list, int index);  // null for another list or index

}  // namespace qm::shell

// The folder list's pictures: Qt's own classic folder images.
#pragma once

#include <QIcon>

namespace qm {

const QIcon& OpenFolderIcon();
const QIcon& ClosedFolderIcon();

}  // namespace qm

// The two pictures that ship with the window.
#pragma once

#include <QIcon>
#include <QImage>

namespace qm {

QIcon WindowIcon();     // the magnifying glass, from its 32 x 32 art
QImage DummyPicture();  // 16 x 16, 16 colours, every pixel RGB 0, 128, 128

}  // namespace qm

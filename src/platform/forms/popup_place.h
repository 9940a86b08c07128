// Where a popup menu given no position opens: at the mouse pointer, or, while a
// key that stands for the right button (the context-menu key, Shift+F10) is
// handled, at the place that key names, as the platform's menus do.
#pragma once

#include <QPoint>

namespace qm {

class KeyboardPopupPlace {
public:
    explicit KeyboardPopupPlace(QPoint global);
    ~KeyboardPopupPlace();
    KeyboardPopupPlace(const KeyboardPopupPlace&) = delete;
    KeyboardPopupPlace& operator=(const KeyboardPopupPlace&) = delete;

    static QPoint current();  // global coordinates

private:
    const KeyboardPopupPlace* outer_;
    QPoint place_;
};

}  // namespace qm

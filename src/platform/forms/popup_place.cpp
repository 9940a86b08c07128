#include "platform/forms/popup_place.h"

#include <QCursor>

namespace qm {

namespace {
const KeyboardPopupPlace*& innermost()
{
    static const KeyboardPopupPlace* place = nullptr;
    return place;
}
}  // namespace

KeyboardPopupPlace::KeyboardPopupPlace(QPoint global) : outer_(innermost()), place_(global)
{
    innermost() = this;
}

KeyboardPopupPlace::~KeyboardPopupPlace() { innermost() = outer_; }

QPoint KeyboardPopupPlace::current() { return innermost() ? innermost()->place_ : QCursor::pos(); }

}  // namespace qm

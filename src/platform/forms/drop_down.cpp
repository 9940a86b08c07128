#include "platform/forms/drop_down.h"

#include <QAbstractItemView>
#include <QEvent>

namespace qm {

bool DropDown::hasPopupList() const { return findChild<QAbstractItemView*>() != nullptr; }

void DropDown::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange && !shown_ && !hasPopupList()) {
        // What a plain widget does on a font change; the combo box's own
        // handling would make the list.
        update();
        updateGeometry();
        return;
    }
    QComboBox::changeEvent(event);
}

void DropDown::showEvent(QShowEvent* event)
{
    shown_ = true;
    QComboBox::showEvent(event);
}

}  // namespace qm

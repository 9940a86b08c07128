#include "platform/forms/drop_down.h"

#include "platform/forms/accessible_events.h"
#include "platform/forms/drop_down_accessible.h"

#include <QAbstractItemView>
#include <QEvent>

namespace qm {

DropDown::DropDown() { MakeDropDownAccessible(this); }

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

void DropDown::keyPressEvent(QKeyEvent* event)
{
    const QuietEvents quiet(this, {QAccessible::ValueChanged});
    QComboBox::keyPressEvent(event);
}

void DropDown::wheelEvent(QWheelEvent* event)
{
    const QuietEvents quiet(this, {QAccessible::ValueChanged});
    QComboBox::wheelEvent(event);
}

}  // namespace qm

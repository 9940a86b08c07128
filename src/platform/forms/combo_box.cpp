#include "platform/forms/combo_box.h"

#include "platform/core/failure.h"
#include "platform/forms/accessible_events.h"
#include "platform/forms/drop_down.h"
#include "platform/forms/drop_down_accessible.h"
#include "platform/forms/user_action.h"

#include <QComboBox>

namespace qm {

namespace {
constexpr int kErrInvalidPropertyValue = 380;
constexpr int kErrInvalidArrayIndex = 381;

QComboBox* combo(QWidget* widget) { return static_cast<QComboBox*>(widget); }
}  // namespace

ComboBox::ComboBox(Form& form) : Control(form, new DropDown)
{
    QComboBox* box = combo(widget());
    box->setEditable(false);
    // Picking an entry, even the one shown, is a ListIndex write.
    QObject::connect(box, &QComboBox::activated, box, [this](int index) {
        RunUserAction([this, index] { setListIndex(index); });
    });
}

void ComboBox::AddItem(const QString& text)
{
    items_ << text;
    QComboBox* box = combo(widget());
    const QSignalBlocker blocker(box);
    const QuietEvents quiet(box, {QAccessible::ValueChanged});
    box->addItem(text);
    // QComboBox selects the first entry it gets; the list has no selection yet.
    box->setCurrentIndex(listIndex_);
}

int ComboBox::ListCount() const { return static_cast<int>(items_.size()); }

int ComboBox::ListIndex() const { return listIndex_; }

void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= ListCount()) Raise(kErrInvalidPropertyValue, QStringLiteral("Invalid property value"));
    const bool changed = index != listIndex_;
    listIndex_ = index;
    QComboBox* box = combo(widget());
    {
        const QSignalBlocker blocker(box);
        const QuietEvents quiet(box, {QAccessible::ValueChanged});
        box->setCurrentIndex(index);
    }
    if (changed) AnnounceDropDownValue(box);
    RaiseEvent(Click);
}

QString ComboBox::List(int index) const
{
    if (index == -1) return QString();
    if (index < -1 || index >= ListCount())
        Raise(kErrInvalidArrayIndex, QStringLiteral("Invalid property array index"));
    return items_.at(index);
}

QString ComboBox::Text() const { return List(listIndex_); }

}  // namespace qm

#include "platform/forms/drop_down_accessible.h"

#include "platform/forms/accessible_events.h"
#include "platform/forms/own_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>

namespace qm {

namespace {

class DropDownAccessible;

// An entry of the list, by its row; valid while the box has that many entries,
// so a list filled again keeps its entries' interfaces.
class EntryAccessible : public PartAccessible {
public:
    EntryAccessible(QComboBox* box, int row) : PartAccessible(box), row_(row) {}

    bool isValid() const override { return box() != nullptr && row_ < box()->count(); }
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? box()->itemText(row_) : QString();
    }
    // The shown entry is where the box is; the others are in the closed list.
    QRect rect() const override
    {
        if (!shown()) return {};
        return {box()->mapToGlobal(QPoint(0, 0)), box()->size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = shown();
        s.focused = shown() && box()->hasFocus();
        s.invisible = !box()->isVisible();
        s.offscreen = !shown();
        return s;
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(owner_.data()); }
    bool shown() const { return isValid() && box()->currentIndex() == row_; }
    int row_;
};

// What the box last told (a drive that is not ready), from when it is first told.
class NoticeAccessible : public PartAccessible {
public:
    explicit NoticeAccessible(QComboBox* box) : PartAccessible(box) {}
    QString notice;

    bool isValid() const override { return !owner_.isNull(); }
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? notice : QString(); }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = notice.isEmpty();
        return s;
    }

};

class DropDownAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DropDownAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox)
    {
        boxes().insert(box, this);
    }
    ~DropDownAccessible() override
    {
        boxes().remove(object());
        for (const QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
        if (noticeId_ != 0) QAccessible::deleteAccessibleInterface(noticeId_);
    }
    DropDownAccessible(const DropDownAccessible&) = delete;
    DropDownAccessible& operator=(const DropDownAccessible&) = delete;

    static DropDownAccessible* of(const QComboBox* box)
    {
        if (auto* made = boxes().value(box)) return made;
        return dynamic_cast<DropDownAccessible*>(QAccessible::queryAccessibleInterface(const_cast<QComboBox*>(box)));
    }

    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }

    EntryAccessible* entry(int row) const
    {
        if (row < 0 || row >= box()->count()) return nullptr;
        const auto found = ids_.constFind(row);
        if (found != ids_.constEnd()) return static_cast<EntryAccessible*>(QAccessible::accessibleInterface(*found));
        auto* made = new EntryAccessible(box(), row);
        ids_.insert(row, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    NoticeAccessible* notice()
    {
        if (noticeId_ == 0) noticeId_ = QAccessible::registerAccessibleInterface(new NoticeAccessible(box()));
        return static_cast<NoticeAccessible*>(QAccessible::accessibleInterface(noticeId_));
    }
    bool telling() const { return noticeId_ != 0 && !static_cast<NoticeAccessible*>(QAccessible::accessibleInterface(noticeId_))->notice.isEmpty(); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return box()->currentText();
        if (t == QAccessible::Name && !widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return box()->count() + (telling() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override
    {
        if (index == box()->count() && telling()) return QAccessible::accessibleInterface(noticeId_);
        return entry(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int row = 0; row < childCount(); ++row)
            if (this->child(row) == child) return row;
        return -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text is the entry shown, read-only, with no selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return box()->currentText().mid(start, end - start); }
    int characterCount() const override { return int(box()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    // Never destroyed: Qt's interface cache may delete the last interfaces
    // while static objects are being destroyed.
    static QHash<const QObject*, DropDownAccessible*>& boxes()
    {
        static auto* all = new QHash<const QObject*, DropDownAccessible*>;
        return *all;
    }
    mutable QHash<int, QAccessible::Id> ids_;
    QAccessible::Id noticeId_ = 0;
};

QAccessibleInterface* EntryAccessible::parent() const { return owner_ ? DropDownAccessible::of(box()) : nullptr; }
QAccessibleInterface* NoticeAccessible::parent() const
{
    return owner_ ? DropDownAccessible::of(static_cast<QComboBox*>(owner_.data())) : nullptr;
}

// The shown entry takes the focus while the box has it and its list is closed
// (the open list's own entries take it inside the list).
void focusShownEntry(DropDownAccessible* iface)
{
    QComboBox* box = iface->box();
    const auto* list = box->findChild<QAbstractItemView*>();
    if (!box->hasFocus() || (list != nullptr && list->isVisible())) return;
    SendAccessibleEvent(iface->entry(box->currentIndex()), QAccessible::Focus);
}

}  // namespace

void MakeDropDownAccessible(QComboBox* box)
{
    UseOwnAccessible(box, [](QWidget* widget) -> QAccessibleInterface* {
        return new DropDownAccessible(static_cast<QComboBox*>(widget));
    });
}

void AnnounceDropDownValue(QComboBox* box)
{
    if (!QAccessible::isActive()) return;
    DropDownAccessible* iface = DropDownAccessible::of(box);
    if (iface == nullptr) return;
    QAccessibleValueChangeEvent changed(iface, box->currentText());
    SendAccessibleEvent(changed);
    focusShownEntry(iface);
}

void AnnounceDropDownNotice(QComboBox* box, const QString& text)
{
    if (!QAccessible::isActive()) return;
    DropDownAccessible* iface = DropDownAccessible::of(box);
    if (iface == nullptr) return;
    iface->notice()->notice = text;
    SendAccessibleEvent(iface->notice(), QAccessible::ObjectShow);
}

}  // namespace qm

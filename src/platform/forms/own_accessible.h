// What our own accessible interfaces share: the hook that makes a widget's
// interface ours, the base of the parts of a widget that are no widget of
// their own (entries, notices), and the focus-in after which a widget tells
// which of its parts has the focus.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace qm {

// Qt asks make for the widget's interface instead of making its own; before Qt first asks.
using MakeAccessible = QAccessibleInterface* (*)(QWidget* widget);
void UseOwnAccessible(QWidget* widget, MakeAccessible make);

// A part of a widget that has no children and is no object of its own.
class PartAccessible : public QAccessibleInterface {
public:
    explicit PartAccessible(QWidget* owner) : owner_(owner) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<QWidget> owner_;
};

// Runs told once the widget has taken the keyboard, after Qt has announced the
// widget's own focus, so what it tells is the last word.
void AfterFocusIn(QWidget* widget, std::function<void()> told);

}  // namespace qm

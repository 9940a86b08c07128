// Which accessibility events reach a screen reader. Some of our widgets speak
// through interfaces of their own, and the toolkit's events for them would say
// something else or speak for a widget that does not hold the focus (a folder
// list re-filled while the drive list has the keyboard): while a QuietEvents
// lives, the toolkit's events for its widget are dropped, and only the events
// sent with SendAccessibleEvent go out for it.
#pragma once

#include <QAccessible>

#include <initializer_list>

class QObject;

namespace qm {

class QuietEvents {
public:
    // Only the kinds given, or every kind when none is.
    explicit QuietEvents(const QObject* widget, std::initializer_list<QAccessible::Event> kinds = {});
    ~QuietEvents();
    QuietEvents(const QuietEvents&) = delete;
    QuietEvents& operator=(const QuietEvents&) = delete;

private:
    int scope_;
};

// For good: the toolkit's events for the widget's children (a view's items)
// are dropped, the widget's own go out.
void KeepOutItemEvents(QObject* widget);

// Sends an event of ours, also for a widget that is quiet now.
void SendAccessibleEvent(QAccessibleEvent& event);
void SendAccessibleEvent(QAccessibleInterface* iface, QAccessible::Event type);

}  // namespace qm

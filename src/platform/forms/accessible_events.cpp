#include "platform/forms/accessible_events.h"

#include <QList>

namespace qm {

namespace {
struct Quiet {
    int scope;
    const QObject* widget;
    QList<QAccessible::Event> kinds;  // empty: all
};
QList<Quiet>& quiet()
{
    static QList<Quiet> scopes;
    return scopes;
}
int lastScope = 0;
QList<const QObject*>& itemsKeptOut()
{
    static QList<const QObject*> widgets;
    return widgets;
}

bool dropped(const QAccessibleEvent& event)
{
    if (event.child() >= 0 && itemsKeptOut().contains(event.object())) return true;
    for (const Quiet& q : std::as_const(quiet()))
        if (q.widget == event.object() && (q.kinds.isEmpty() || q.kinds.contains(event.type()))) return true;
    return false;
}
QAccessible::UpdateHandler outer = nullptr;  // the handler before the first quiet scope
bool sendingOurs = false;

void gate(QAccessibleEvent* event);

// Hands the event on as if no gate were there: the handler before ours, or Qt's
// bridge to the screen reader, which updateAccessibility reaches without one.
// (A table's model change is taken in by its interface again on the way; Qt's
// table interfaces work out their children anew from the model each time.)
void pass(QAccessibleEvent* event)
{
    QAccessible::installUpdateHandler(outer);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(gate);
}

void gate(QAccessibleEvent* event)
{
    if (!sendingOurs && dropped(*event)) return;
    pass(event);
}

void installGate()
{
    static const bool installed = [] {
        outer = QAccessible::installUpdateHandler(gate);
        return true;
    }();
    (void)installed;
}
}  // namespace

QuietEvents::QuietEvents(const QObject* widget, std::initializer_list<QAccessible::Event> kinds) : scope_(++lastScope)
{
    installGate();
    quiet().append({scope_, widget, QList<QAccessible::Event>(kinds)});
}

QuietEvents::~QuietEvents()
{
    quiet().removeIf([this](const Quiet& q) { return q.scope == scope_; });
}

void KeepOutItemEvents(QObject* widget)
{
    installGate();
    itemsKeptOut().append(widget);
    QObject::connect(widget, &QObject::destroyed, [widget] { itemsKeptOut().removeOne(widget); });
}

void SendAccessibleEvent(QAccessibleEvent& event)
{
    if (!QAccessible::isActive()) return;
    const bool was = sendingOurs;
    sendingOurs = true;
    QAccessible::updateAccessibility(&event);
    sendingOurs = was;
}

void SendAccessibleEvent(QAccessibleInterface* iface, QAccessible::Event type)
{
    if (iface == nullptr) return;
    QAccessibleEvent event(iface, type);
    SendAccessibleEvent(event);
}

}  // namespace qm

#include "platform/forms/own_accessible.h"

#include <QEvent>
#include <QHash>

namespace qm {

namespace {
struct Made {
    MakeAccessible make = nullptr;
    const QMetaObject* type = nullptr;  // the widget's class when it was registered
};
QHash<const QObject*, Made>& made()
{
    // Never destroyed: Qt may ask for interfaces while static objects go.
    static auto* all = new QHash<const QObject*, Made>;
    return *all;
}

QAccessibleInterface* ownFactory(const QString&, QObject* object)
{
    const Made m = made().value(object);
    // A widget being destroyed (Qt asks as it goes) is no longer of its class.
    if (m.make == nullptr || object->metaObject() != m.type) return nullptr;
    return m.make(static_cast<QWidget*>(object));
}

class FocusWatcher : public QObject {
public:
    FocusWatcher(QWidget* widget, std::function<void()> told) : QObject(widget), told_(std::move(told)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) QMetaObject::invokeMethod(watched, told_, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> told_;
};
}  // namespace

void UseOwnAccessible(QWidget* widget, MakeAccessible make)
{
    static const bool installed = [] {
        QAccessible::installFactory(ownFactory);
        return true;
    }();
    (void)installed;
    made().insert(widget, {make, widget->metaObject()});
    QObject::connect(widget, &QObject::destroyed, [widget] { made().remove(widget); });
}

void AfterFocusIn(QWidget* widget, std::function<void()> told)
{
    widget->installEventFilter(new FocusWatcher(widget, std::move(told)));
}

}  // namespace qm

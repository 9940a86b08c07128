#include "platform/forms/accessible_role.h"

#include "platform/forms/own_accessible.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace qm {

namespace {
constexpr const char* kRoleProperty = "qmAccessibleRole";

class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, AccessibleRole role) : QAccessibleWidget(widget, qtRole(role)), role_(role) {}

    QString text(QAccessible::Text t) const override
    {
        if (role_ == AccessibleRole::Notice && t == QAccessible::Name) return widget()->property("text").toString();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (role_ == AccessibleRole::Picture) names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override
    {
        if (role_ != AccessibleRole::Picture || name != pressAction()) return QAccessibleWidget::doAction(name);
        // From the event loop, as the user's click comes, not inside the request.
        QPointer<QWidget> target = widget();
        QMetaObject::invokeMethod(
            target,
            [target] {
                if (target.isNull()) return;
                const QPointF at = QRectF(target->rect()).center();
                QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &release);
            },
            Qt::QueuedConnection);
    }

private:
    static QAccessible::Role qtRole(AccessibleRole role)
    {
        switch (role) {
            case AccessibleRole::Window:
                return QAccessible::Window;
            case AccessibleRole::Picture:
                return QAccessible::Graphic;
            case AccessibleRole::Notice:
                break;
        }
        return QAccessible::Notification;
    }

    AccessibleRole role_;
};

}  // namespace

void SetAccessibleRole(QWidget* widget, AccessibleRole role)
{
    widget->setProperty(kRoleProperty, int(role));
    UseOwnAccessible(widget, [](QWidget* w) -> QAccessibleInterface* {
        return new RoleAccessible(w, AccessibleRole(w->property(kRoleProperty).toInt()));
    });
}

}  // namespace qm

#include "platform/forms/accessible_name.h"

#include "platform/forms/control.h"
#include "platform/forms/label.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

namespace qm {

void NameAfterLabel(Control& control, const Label& label)
{
    static const QRegularExpression edges(QStringLiteral("^[\\s:]+|[\\s:]+$"));
    SetAccessibleName(control, QString(label.Caption()).remove(edges));
    static_cast<QLabel*>(label.widget())->setBuddy(control.widget());
}

void SetAccessibleName(Control& control, const QString& name)
{
    QWidget* widget = control.widget();
    widget->setAccessibleName(name);
    // Qt reports a combo box's value as its name on Linux, where screen readers
    // read the value from there; the name then goes out as the description.
    if (qobject_cast<QComboBox*>(widget) != nullptr) widget->setAccessibleDescription(name);
}

void SetAccessibleDescription(Control& control, const QString& description)
{
    control.widget()->setAccessibleDescription(description);
}

}  // namespace qm

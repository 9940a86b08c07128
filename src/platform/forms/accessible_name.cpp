/*
 * Gives controls the name and description that assistive tools read, either set directly or taken
 * from a label's caption.
 */
#include "platform/forms/accessible_name.h"

#include "platform/forms/control.h"
#include "platform/forms/label.h"

#include <QLabel>
#include <QWidget>

namespace qm {

namespace {
// The caption without the spaces and colons at its ends.
QString nameOfCaption(const QString& caption)
{
    const auto edge = [](QChar c) { return c.isSpace() || c == u':'; };
    // " Name: " becomes "Name". A caption of nothing but spaces and colons gives an empty name, as
    // begin then meets end.
    qsizetype begin = 0;
    qsizetype end = caption.size();
    while (begin < end && edge(caption.at(begin))) ++begin;
    while (end > begin && edge(caption.at(end - 1))) --end;
    return caption.mid(begin, end - begin);
}
}  // namespace

void NameAfterLabel(Control& control, const Label& label)
{
    SetAccessibleName(control, nameOfCaption(label.Caption()));
    // The cast is unchecked, so a Label's widget must be a QLabel. As its buddy, the control takes
    // the focus when the label's shortcut key is pressed.
    static_cast<QLabel*>(label.widget())->setBuddy(control.widget());
}

void SetAccessibleName(Control& control, const QString& name)
{
    control.widget()->setAccessibleName(name);
}

void SetAccessibleDescription(Control& control, const QString& description)
{
    control.widget()->setAccessibleDescription(description);
}

}  // namespace qm

#include "platform/forms/label.h"

#include "platform/forms/accessible_role.h"

#include <QAccessible>
#include <QLabel>

namespace qm {

namespace {
QLabel* label(QWidget* widget) { return static_cast<QLabel*>(widget); }
}

Label::Label(Form& form) : Control(form, new QLabel)
{
    QLabel* l = label(widget());
    l->setTextFormat(Qt::PlainText);
    // A caption longer than the label breaks between words, as the classic label does.
    l->setWordWrap(true);
    l->setFocusPolicy(Qt::NoFocus);
    setAlignment(Alignment::Left);
}

QString Label::Caption() const { return caption_; }

void Label::setCaption(const QString& caption)
{
    caption_ = caption;
    label(widget())->setText(caption);
}

void Label::setTransparent(bool transparent)
{
    transparent_ = transparent;
    widget()->setAutoFillBackground(!transparent);
}

void Label::setNotice()
{
    notice_ = true;
    SetAccessibleRole(widget(), AccessibleRole::Notice);
}

// Qt tells of a widget that comes on screen; a notice written visible while it
// is there already is told again.
void Label::visibilitySet(bool wasVisible)
{
    if (!notice_ || !wasVisible || !widget()->isVisible()) return;
    QAccessibleEvent shown(widget(), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void Label::setAlignment(Alignment alignment)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == Alignment::Center) horizontal = Qt::AlignHCenter;
    if (alignment == Alignment::Right) horizontal = Qt::AlignRight;
    label(widget())->setAlignment(horizontal | Qt::AlignTop);
}

}  // namespace qm

#include "platform/forms/control.h"

#include "platform/forms/classic_font.h"
#include "platform/forms/form.h"
#include "platform/forms/readable_text.h"

#include <QPalette>
#include <QWidget>

#include <cmath>

namespace qm {

int TwipsToPixels(int twips) { return static_cast<int>(std::lround(twips / double(kTwipsPerPixel))); }

Control::Control(Form& form, QWidget* widget) : form_(form), widget_(widget)
{
    widget_->setParent(form.clientArea());
    widget_->setFont(DefaultControlFont());
    form.registerControl(this);
}

Control::~Control() { delete widget_; }

void Control::setBounds(int left, int top, int width, int height)
{
    widget_->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
    boundsChanged();
}


void Control::setTabIndex(int index) { tabIndex_ = index; }

void Control::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }

void Control::setVisible(bool visible)
{
    const bool wasVisible = widget_->isVisible();
    visible_ = visible;
    widget_->setVisible(visible);
    visibilitySet(wasVisible);
}

void Control::setFont(const QString& face, double points, bool bold) { widget_->setFont(ClassicFont(face, points, bold)); }

void Control::setBackColor(const QColor& color)
{
    QPalette palette = widget_->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) palette.setColor(role, color);
    if (!foreColorSet_) ReadableTextOn(palette, color);
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(fillsBackground());
}

void Control::setForeColor(const QColor& color)
{
    foreColorSet_ = true;
    QPalette palette = widget_->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    widget_->setPalette(palette);
}

}  // namespace qm

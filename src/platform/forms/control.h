// Base of the intrinsic controls: a plain object that owns its property values
// and a real Qt widget mirroring them. Places and sizes are in twips (15 twips
// per pixel at 96 dpi); fonts by face and point size.
#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace qm {

class Form;

constexpr int kTwipsPerPixel = 15;
int TwipsToPixels(int twips);

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    QWidget* widget() const { return widget_; }

    void setBounds(int left, int top, int width, int height);  // twips

    // Place in the keyboard tab order; -1 for controls that never take the focus.
    void setTabIndex(int index);
    int TabIndex() const { return tabIndex_; }

    // Gives the control the keyboard focus, now or when its window is next active.
    void SetFocus();

    void setVisible(bool visible);
    bool Visible() const { return visible_; }

    void setFont(const QString& face, double points, bool bold);
    // A background colour without a text colour of its own gets the theme's text
    // colour where that reads on it, else black or white (readable_text.h).
    void setBackColor(const QColor& color);
    void setForeColor(const QColor& color);

protected:
    // Takes ownership of widget, places it on the form's client area and registers
    // the control for the tab order. The form outlives its controls.
    Control(Form& form, QWidget* widget);
    // Runs after setBounds has placed the widget.
    virtual void boundsChanged() {}
    // Runs after setVisible has shown or hidden the widget; wasVisible: whether it was on screen before.
    virtual void visibilitySet(bool /*wasVisible*/) {}
    // Whether BackColor paints the control's background (false: the parent shows through).
    virtual bool fillsBackground() const { return true; }
    Form& form_;

private:
    QWidget* widget_;
    int tabIndex_ = -1;
    bool visible_ = true;
    bool foreColorSet_ = false;
};

}  // namespace qm

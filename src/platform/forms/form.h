// The window: fixed-single border, minimise but no maximise, client area in
// twips, centred when shown. MousePointer 0 = default, 13 = arrow with hourglass.
#pragma once

#include "platform/core/win_types.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace qm {

class Control;
class Menu;

class Form {
public:
    Form();
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    QWidget* widget() const;        // the top-level window
    QWidget* clientArea() const;    // parent of the controls
    HWND hWnd() const;

    void setCaption(const QString& caption);
    QString Caption() const;
    void setClientSize(int widthTwips, int heightTwips);
    void setBackColor(const QColor& color);
    void setForeColor(const QColor& color);
    void setIcon(const QIcon& icon);

    void setMousePointer(int pointer);
    int MousePointer() const;

    // Shows the entries of menu as a popup at the mouse pointer, although the menu
    // itself may be hidden and disabled; the chosen entry's Click runs before it
    // returns; dismissing it raises nothing.
    void PopupMenu(Menu& menu);

    // Applies the tab order of the registered controls (ascending TabIndex,
    // controls with -1 or hidden never take the focus).
    void registerControl(Control* control);
    void applyTabOrder();

    // Raises Load (through RaiseEvent), then shows the window centred.
    std::function<void()> Load;
    void Show();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace qm

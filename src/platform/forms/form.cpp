#include "platform/forms/form.h"

#include "platform/core/call_log.h"
#include "platform/core/failure.h"
#include "platform/core/handles.h"
#include "platform/forms/accessible_role.h"
#include "platform/forms/control.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace qm {

namespace {
constexpr Qt::WindowFlags kFixedSingleFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                              Qt::WindowCloseButtonHint;
constexpr int kPointerDefault = 0;
constexpr int kPointerArrowHourglass = 13;
constexpr int kErrInvalidPropertyValue = 380;
}  // namespace

struct Form::Impl {
    QWidget window;
    HWND hwnd = 0;
    int mousePointer = kPointerDefault;
    std::vector<Control*> controls;
    Control* firstInTabOrder = nullptr;
};

Form::Form() : d_(std::make_unique<Impl>())
{
    d_->window.setWindowFlags(kFixedSingleFlags);
    d_->window.setAutoFillBackground(true);
    QWidget* window = &d_->window;
    SetAccessibleRole(window, AccessibleRole::Window);
    d_->hwnd = handles::addWindow(WindowEntry{[](UINT, WPARAM, LPARAM) -> LRESULT { return 0; },
                                              [window] { window->repaint(); }, window});
}

Form::~Form()
{
    handles::removeWindow(d_->hwnd);
    // The pointer belongs to this window; leaving it busy would outlive it.
    if (d_->mousePointer == kPointerArrowHourglass) QApplication::restoreOverrideCursor();
}

QWidget* Form::widget() const { return &d_->window; }
QWidget* Form::clientArea() const { return &d_->window; }
HWND Form::hWnd() const { return d_->hwnd; }

void Form::setCaption(const QString& caption) { d_->window.setWindowTitle(caption); }
QString Form::Caption() const { return d_->window.windowTitle(); }

void Form::setClientSize(int widthTwips, int heightTwips)
{
    d_->window.setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

void Form::setBackColor(const QColor& color)
{
    QPalette palette = d_->window.palette();
    palette.setColor(QPalette::Window, color);
    d_->window.setPalette(palette);
}

void Form::setForeColor(const QColor& color)
{
    QPalette palette = d_->window.palette();
    palette.setColor(QPalette::WindowText, color);
    d_->window.setPalette(palette);
}

void Form::setIcon(const QIcon& icon) { d_->window.setWindowIcon(icon); }

// The busy pointer is application-wide so that it shows over every control and
// reaches the display at once, also during a scan that never yields.
void Form::setMousePointer(int pointer)
{
    if (pointer != kPointerDefault && pointer != kPointerArrowHourglass) Raise(kErrInvalidPropertyValue,
                                                                               QStringLiteral("Invalid property value"));
    CallLog::record(QStringLiteral("MousePointer"), pointer);
    if (pointer == d_->mousePointer) return;
    if (pointer == kPointerArrowHourglass)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    d_->mousePointer = pointer;
}

int Form::MousePointer() const { return d_->mousePointer; }

void Form::registerControl(Control* control)
{
    d_->controls.push_back(control);
    // A control's widget goes when the control does.
    QObject::connect(control->widget(), &QObject::destroyed, &d_->window, [this, control] {
        std::erase(d_->controls, control);
        if (d_->firstInTabOrder == control) d_->firstInTabOrder = nullptr;
    });
}

void Form::applyTabOrder()
{
    std::vector<Control*> order;
    for (Control* control : d_->controls) {
        if (control->TabIndex() < 0 || !control->Visible())
            control->widget()->setFocusPolicy(Qt::NoFocus);
        else
            order.push_back(control);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Control* a, const Control* b) { return a->TabIndex() < b->TabIndex(); });
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1]->widget(), order[i]->widget());
    d_->firstInTabOrder = order.empty() ? nullptr : order.front();
}

void Form::Show()
{
    RaiseEvent(Load);
    QWidget& window = d_->window;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(), window.size());
        placed.moveCenter(screen->availableGeometry().center());
        window.move(placed.topLeft());
    }
    window.show();
    if (d_->firstInTabOrder != nullptr) d_->firstInTabOrder->widget()->setFocus(Qt::TabFocusReason);
}

}  // namespace qm

#include "platform/forms/image_control.h"

#include "platform/core/failure.h"
#include "platform/forms/accessible_role.h"
#include "platform/forms/user_action.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>

#include <functional>

namespace qm {

namespace {
class ImageFrame : public QFrame {
public:
    std::function<void()> clicked;
    QImage image;
    bool stretch = false;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        if (image.isNull()) return;
        QPainter painter(this);
        const QRect inside = contentsRect();
        if (stretch)
            painter.drawImage(inside, image);
        else
            painter.drawImage(inside.topLeft(), image);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked) clicked();
    }
};

ImageFrame* frame(QWidget* widget) { return static_cast<ImageFrame*>(widget); }
}  // namespace

ImageControl::ImageControl(Form& form) : Control(form, new ImageFrame)
{
    ImageFrame* f = frame(widget());
    f->setFocusPolicy(Qt::NoFocus);
    SetAccessibleRole(f, AccessibleRole::Picture);
    f->clicked = [this] { RunUserAction([this] { RaiseEvent(Click); }); };
}

void ImageControl::setStretch(bool stretch)
{
    frame(widget())->stretch = stretch;
    widget()->update();
}

void ImageControl::setBorder(bool fixedSingle)
{
    ImageFrame* f = frame(widget());
    f->setFrameStyle(fixedSingle ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    f->setLineWidth(1);
}

const Picture& ImageControl::picture() const { return picture_; }

void ImageControl::setPicture(const Picture& picture)
{
    picture_ = picture;
    frame(widget())->image = picture.image();
    widget()->update();
}

}  // namespace qm

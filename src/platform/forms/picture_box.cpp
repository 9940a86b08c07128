#include "platform/forms/picture_box.h"

#include "platform/core/handles.h"

#include <QPainter>
#include <QWidget>

namespace qm {

namespace {
// Shows the persistent drawing.
class Surface : public QWidget {
public:
    explicit Surface(const QImage& image) : image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }

private:
    const QImage& image_;
};
}  // namespace

PictureBox::PictureBox(Form& form) : Control(form, new Surface(image_))
{
    image_ = QImage(1, 1, QImage::Format_RGB32);
    blank();
    hdc_ = handles::addDc(&image_, [w = widget()] { w->update(); });
}

PictureBox::~PictureBox() { handles::removeDc(hdc_); }

void PictureBox::setAutoRedraw(bool /*on*/) {}

const Picture& PictureBox::picture() const { return picture_; }

// The picture is drawn at the top left over the background colour.
void PictureBox::setPicture(const Picture& picture)
{
    picture_ = picture;
    blank();
    if (!picture.isEmpty()) QPainter(&image_).drawImage(0, 0, picture.image());
    widget()->update();
}

Picture PictureBox::Image() const { return Picture(image_.copy()); }

HDC PictureBox::hDC() const { return hdc_; }

void PictureBox::boundsChanged()
{
    image_ = QImage(widget()->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    blank();
    if (!picture_.isEmpty()) QPainter(&image_).drawImage(0, 0, picture_.image());
}

void PictureBox::blank() { image_.fill(widget()->palette().color(QPalette::Window)); }

}  // namespace qm

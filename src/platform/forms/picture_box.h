// Picture box. With AutoRedraw on, drawing on hDC goes into a persistent image
// that Image returns as a picture. Setting Picture to the empty picture blanks the
// drawing in the background colour.
#pragma once

#include "platform/core/picture.h"
#include "platform/core/win_types.h"
#include "platform/forms/control.h"

#include <QImage>

namespace qm {

class PictureBox : public Control {
public:
    explicit PictureBox(Form& form);
    ~PictureBox() override;
    void setAutoRedraw(bool on);  // drawing on hDC persists either way
    const Picture& picture() const;
    void setPicture(const Picture& picture);
    Picture Image() const;   // the persistent drawing as a picture
    HDC hDC() const;         // device context of the persistent drawing

protected:
    void boundsChanged() override;  // the persistent image takes the box's size

private:
    void blank();
    QImage image_;  // the persistent drawing; its address is the device context's surface
    Picture picture_;
    HDC hdc_ = 0;
};

}  // namespace qm

// Image control: shows a picture, stretched to fill the box when Stretch is on;
// a fixed single border; Click when the user clicks it.
#pragma once

#include "platform/core/picture.h"
#include "platform/forms/control.h"

#include <functional>

namespace qm {

class ImageControl : public Control {
public:
    explicit ImageControl(Form& form);
    void setStretch(bool stretch);
    void setBorder(bool fixedSingle);
    const Picture& picture() const;
    void setPicture(const Picture& picture);
    std::function<void()> Click;

private:
    Picture picture_;
};

}  // namespace qm

#pragma once

#include "platform/forms/control.h"

namespace qm {

class Label : public Control {
public:
    enum class Alignment { Left, Center, Right };
    explicit Label(Form& form);
    QString Caption() const;
    void setCaption(const QString& caption);  // a line feed breaks the line
    void setTransparent(bool transparent);    // BackStyle 0: the parent shows through
    void setAlignment(Alignment alignment);

protected:
    bool fillsBackground() const override { return !transparent_; }

private:
    QString caption_;
    bool transparent_ = false;
};

}  // namespace qm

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
    // A notice: assistive technologies get it as a notification named by its
    // caption, told each time it is made visible, also while it is on screen
    // already, so a screen reader speaks it for whatever just led to it.
    // Before its caption is first set (Qt keeps the interface it first made).
    void setNotice();

protected:
    bool fillsBackground() const override { return !transparent_; }
    void visibilitySet(bool wasVisible) override;

private:
    QString caption_;
    bool transparent_ = false;
    bool notice_ = false;
};

}  // namespace qm

#pragma once

#include "platform/forms/control.h"

namespace qm {

class TextBox : public Control {
public:
    explicit TextBox(Form& form);
    // Multi-line with a vertical scroll bar; locked = read-only (scroll, select and
    // copy, never edit).
    void setMultiLine(bool multiLine, bool verticalScrollBar);
    void setLocked(bool locked);
    QString Text() const;
    void setText(const QString& text);  // CR LF breaks a line

private:
    QString text_;  // as written, CR LF kept
};

}  // namespace qm

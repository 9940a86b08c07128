// Drop-down-list combo box: the user picks one entry and cannot type.
#pragma once

#include "platform/forms/control.h"

#include <QStringList>

#include <functional>

namespace qm {

class ComboBox : public Control {
public:
    explicit ComboBox(Form& form);
    void AddItem(const QString& text);
    int ListCount() const;
    int ListIndex() const;            // -1 when nothing is selected
    void setListIndex(int index);     // selects and raises Click before returning; out of range fails (380)
    QString List(int index) const;    // "" for -1; out of range fails (381)
    QString Text() const;             // the selected entry's text, "" when none
    std::function<void()> Click;      // also raised when the user picks an entry

private:
    QStringList items_;   // in the order they were added
    int listIndex_ = -1;
};

}  // namespace qm

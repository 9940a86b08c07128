// Drive list: one entry per drive of the drive table, shown as its display text.
#pragma once

#include "platform/forms/control.h"

#include <functional>

namespace qm {

class DriveListBox : public Control {
public:
    explicit DriveListBox(Form& form);
    QString Drive() const;  // the selected drive's display text ("c:" or "d: [label]")
    // Selects the drive named by the text's first letter (a path or a drive text);
    // a change raises Change before returning. An unknown letter fails (68). The
    // drive need not be ready.
    void setDrive(const QString& pathOrDrive);
    std::function<void()> Change;  // also raised when the user picks a drive

private:
    void fill();     // one entry per drive of the table
    void announceNotReady() const;
    QChar letter_;   // the selected drive, upper case; null when the table is empty
};

}  // namespace qm

// What assistive technologies read for a control: its name, and a longer
// description. A control with a label beside it is named after that label, as
// a sighted user reads them together.
#pragma once

#include <QString>

namespace qm {

class Control;
class Label;

// The label's caption without its leading and trailing blanks and colon; the
// label is also reported as labelling the control.
void NameAfterLabel(Control& control, const Label& label);
void SetAccessibleName(Control& control, const QString& name);
void SetAccessibleDescription(Control& control, const QString& description);

}  // namespace qm

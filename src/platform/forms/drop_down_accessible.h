// What a screen reader learns of a drop-down list (the filter and drive lists):
//
//   combo box  name: its label's caption or accessible name ("Unidad")
//              value and text: the entry shown ("c:")
//     entry 0, entry 1, ...   list items named by their texts, the shown one selected
//
// Qt's own combo box is named by its entry on Linux and tells no change of it
// that a screen reader speaks while the list is closed. Here a change of the
// entry shown is a value change of the box and, while the box holds the focus,
// the shown entry takes the focus, which is what a screen reader speaks.
#pragma once

#include <QString>

class QComboBox;

namespace qm {

// Makes the box's interface the one Qt gives for it; once per box, from its constructor.
void MakeDropDownAccessible(QComboBox* box);

// After the entry shown changed, whoever changed it.
void AnnounceDropDownValue(QComboBox* box);

// Tells the text as a notice about the box (a drive that is not ready).
void AnnounceDropDownNotice(QComboBox* box, const QString& text);

}  // namespace qm

// What assistive technologies see of a list view's widget. The list view is a
// list of its entries; the report is a table whose first row is the column
// header, then one row per entry:
//
//   list:   entry 0 | entry 1 | ...           (children in display order)
//   report: Name | Size | Type | Created      (children 0..3)
//           a.jpg |      | jpeg image |       (children 4..7), ...
//
// An entry is named by its text (a cell by its column's text) and keeps its
// identity while the sort moves it; a Clear ends every entry's interface. Moves
// of the selection and the focus are announced as they happen.
#pragma once

namespace qm {

class ListCanvas;

// Makes the list's interface the one Qt gives for the canvas and follows its
// focus; once per canvas, from its constructor.
void MakeListAccessible(ListCanvas* canvas);

// After the selection or the focused entry moved away from the slots given.
void AnnounceListCurrent(ListCanvas* canvas, int wasSelected, int wasFocused);
// After every entry was removed.
void AnnounceListCleared(ListCanvas* canvas);

}  // namespace qm

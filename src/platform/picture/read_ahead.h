// Read-ahead: once a picture has been shown and the window is idle (its event
// loop is about to wait, so no input is pending), the entries next to the
// selection are decoded into the picture cache at the preview's size: the next
// and the previous entry first, then further in the direction of travel.
// Files are only opened for reading; nothing is shown or changed.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace qm {

struct ReadAheadSource {
    std::function<int()> selected;           // 1-based index of the selected entry, 0 for none
    std::function<int()> count;              // entries in the list
    std::function<QString(int)> pathAt;      // the Windows path of the entry at an index
};

void SetReadAheadSource(ReadAheadSource source);

namespace decoder {

// Called after each shown picture: read-ahead starts at the next idle moment.
void readAheadWhenIdle();

// The indexes read ahead of for a selection, in order; travel is +1 or -1.
std::vector<int> readAheadOrder(int selected, int count, int travel);

}  // namespace decoder

}  // namespace qm

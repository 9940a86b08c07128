// What a screen reader learns of the folder list: a tree of its entries, one
// below the other, each folder down to the open one expanded, its subfolders
// collapsed, the current entry selected. The current entry takes the
// accessible focus when the list is filled while it has the keyboard (never
// while another control has it), when the user moves it, and when the list
// takes the keyboard. The toolkit's own events for the tree's items are kept
// out (accessible_events.h): they speak for items whatever has the focus, and
// for items it has deleted.
#pragma once

class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

// Makes the tree's interface ours; once per tree, from its constructor.
void MakeFolderTreeAccessible(QTreeWidget* tree);

// In a tree just filled: the items from the top down to open are open, the others closed.
void SetFolderStates(QTreeWidgetItem* open);

// The current entry takes the focus when the tree has the keyboard (after the
// tree was filled, after the user moved it, and when the tree takes the keyboard).
void AnnounceCurrentFolder(QTreeWidget* tree);


}  // namespace qm

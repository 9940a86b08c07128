// Test hook of Form::PopupMenu: when set, the chooser receives the built menu
// instead of the user and returns the action to choose (null to dismiss it); the
// menu is then never shown.
#pragma once

#include <functional>

class QAction;
class QMenu;

namespace qm {

using PopupChooser = std::function<QAction*(QMenu& menu)>;
void SetPopupChooser(PopupChooser chooser);  // empty: the user chooses again

}  // namespace qm

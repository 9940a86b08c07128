// Form::PopupMenu: the menu tree becomes a QMenu for one choice.
#include "platform/core/call_log.h"
#include "platform/core/failure.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/forms/popup_chooser.h"
#include "platform/forms/popup_place.h"

#include <QAction>
#include <QMenu>

#include <unordered_map>

namespace qm {

namespace {
PopupChooser& chooser()
{
    static PopupChooser c;
    return c;
}

using Entries = std::unordered_map<const QAction*, Menu*>;

// The entries below menu; the menu itself may be hidden or disabled.
void addEntries(QMenu& target, const Menu& menu, Entries& entries)
{
    for (Menu* child : menu.children()) {
        if (!child->Visible()) continue;
        if (child->isSeparator()) {
            target.addSeparator();
            continue;
        }
        if (!child->children().empty()) {
            QMenu* sub = target.addMenu(child->Caption());
            sub->menuAction()->setEnabled(child->Enabled());
            addEntries(*sub, *child, entries);
            continue;
        }
        QAction* action = target.addAction(child->Caption());
        action->setEnabled(child->Enabled());
        action->setCheckable(child->Checked());
        action->setChecked(child->Checked());
        entries.emplace(action, child);
    }
}
}  // namespace

void SetPopupChooser(PopupChooser c) { chooser() = std::move(c); }

void Form::PopupMenu(Menu& menu)
{
    CallLog::record(QStringLiteral("PopupMenu"));
    Menu* chosen = nullptr;
    {
        QMenu popup(widget());
        Entries entries;
        addEntries(popup, menu, entries);
        const QAction* action = chooser() ? chooser()(popup) : popup.exec(KeyboardPopupPlace::current());
        if (auto it = entries.find(action); it != entries.end() && it->first->isEnabled()) chosen = it->second;
    }
    // The popup is gone before the entry's procedure runs.
    if (chosen != nullptr) RaiseEvent([chosen] { chosen->raiseClick(); });
}

}  // namespace qm

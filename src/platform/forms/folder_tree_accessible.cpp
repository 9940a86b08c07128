#include "platform/forms/folder_tree_accessible.h"

#include "platform/forms/accessible_events.h"
#include "platform/forms/own_accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QTreeWidget>

namespace qm {

namespace {
// Whether a folder is open (on the way down to the folder shown); the others are closed.
constexpr int kOpenRole = Qt::UserRole + 1;

// The tree's entries from the top, as they are shown one below the other.
QTreeWidgetItem* itemAt(const QTreeWidget* tree, int row)
{
    QTreeWidgetItem* it = tree->topLevelItem(0);
    for (int i = 0; it != nullptr && i < row; ++i) it = tree->itemBelow(it);
    return row < 0 ? nullptr : it;
}

int rowOf(const QTreeWidget* tree, const QTreeWidgetItem* item)
{
    int row = 0;
    for (const QTreeWidgetItem* it = tree->topLevelItem(0); it != nullptr; it = tree->itemBelow(it), ++row)
        if (it == item) return row;
    return -1;
}

// What an entry is to a screen reader: a folder, open or closed. An opened
// folder is another entry than the same folder closed, so it takes the focus
// anew and is heard; the same folder shown again is the same entry.
QString identityOf(const QTreeWidgetItem* item)
{
    QStringList names;
    for (const QTreeWidgetItem* it = item; it != nullptr; it = it->parent()) names.prepend(it->text(0));
    return names.join(u'\n') + (item->data(0, kOpenRole).toBool() ? QStringLiteral("\nopen") : QString());
}

QTreeWidgetItem* itemOf(const QTreeWidget* tree, const QString& identity)
{
    for (QTreeWidgetItem* it = tree->topLevelItem(0); it != nullptr; it = tree->itemBelow(it))
        if (identityOf(it) == identity) return it;
    return nullptr;
}

// An entry by its identity, or the hidden column header (which Qt's own tree
// interface has as its first child, so the children are numbered as Qt numbers
// them in the events it sends, which are dropped). An entry lives as long as
// the tree: one filled again keeps its entries' interfaces, and a screen reader
// asking about the one it last heard of never meets a deleted one (while the
// tree does not show it, it has no name and no state).
class FolderAccessible : public PartAccessible {
public:
    FolderAccessible(QTreeWidget* tree, const QString& identity, bool header)
        : PartAccessible(tree), identity_(identity), header_(header)
    {
    }

    bool isValid() const override { return !owner_.isNull(); }
    QAccessibleInterface* parent() const override
    {
        return owner_ ? QAccessible::queryAccessibleInterface(owner_.data()) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        const QTreeWidgetItem* it = item();
        return it != nullptr && t == QAccessible::Name ? it->text(0) : QString();
    }
    QRect rect() const override
    {
        const QTreeWidgetItem* it = item();
        if (it == nullptr) return {};
        const QRect r = tree()->visualItemRect(it).intersected(tree()->viewport()->rect());
        return r.isEmpty() ? QRect() : QRect(tree()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return header_ ? QAccessible::ColumnHeader : QAccessible::TreeItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = header_;
        const QTreeWidgetItem* it = item();
        if (it == nullptr) return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = tree()->currentItem() == it;
        s.focused = s.selected && tree()->hasFocus();
        // Every folder can be opened; those on the way to the one shown are.
        s.expandable = true;
        s.expanded = it->data(0, kOpenRole).toBool();
        s.collapsed = !s.expanded;
        s.invisible = !tree()->isVisible();
        s.offscreen = rect().isEmpty();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType) override { return nullptr; }

    QTreeWidgetItem* item() const { return owner_ && !header_ ? itemOf(tree(), identity_) : nullptr; }
    bool header() const { return header_; }

private:
    QTreeWidget* tree() const { return static_cast<QTreeWidget*>(owner_.data()); }
    QString identity_;
    bool header_;
};

class FolderTreeAccessible : public QAccessibleWidget {
public:
    explicit FolderTreeAccessible(QTreeWidget* tree) : QAccessibleWidget(tree, QAccessible::Tree) {}
    ~FolderTreeAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
    }
    FolderTreeAccessible(const FolderTreeAccessible&) = delete;
    FolderTreeAccessible& operator=(const FolderTreeAccessible&) = delete;

    QTreeWidget* tree() const { return static_cast<QTreeWidget*>(widget()); }

    // The entry of a row, -1 for the header.
    FolderAccessible* entry(int row) const
    {
        const QTreeWidgetItem* it = itemAt(tree(), row);
        if (row >= 0 && it == nullptr) return nullptr;
        const QString identity = row < 0 ? QString() : identityOf(it);
        const auto found = ids_.constFind(identity);
        if (found != ids_.constEnd()) return static_cast<FolderAccessible*>(QAccessible::accessibleInterface(*found));
        auto* made = new FolderAccessible(tree(), identity, row < 0);
        ids_.insert(identity, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int childCount() const override
    {
        int n = 1;
        for (const QTreeWidgetItem* it = tree()->topLevelItem(0); it != nullptr; it = tree()->itemBelow(it)) ++n;
        return n;
    }
    QAccessibleInterface* child(int index) const override { return index < 0 ? nullptr : entry(index - 1); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* folder = dynamic_cast<const FolderAccessible*>(child);
        if (folder == nullptr || folder->parent() != this) return -1;
        if (folder->header()) return 0;
        const QTreeWidgetItem* it = folder->item();
        return it != nullptr ? rowOf(tree(), it) + 1 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = tree()->viewport()->mapFromGlobal(QPoint(x, y));
        const QTreeWidgetItem* it = tree()->itemAt(at);
        return it != nullptr ? entry(rowOf(tree(), it)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        if (!tree()->hasFocus() || tree()->currentItem() == nullptr) return nullptr;
        return entry(rowOf(tree(), tree()->currentItem()));
    }

private:
    mutable QHash<QString, QAccessible::Id> ids_;  // by identity, "" the header
};

}  // namespace

void MakeFolderTreeAccessible(QTreeWidget* tree)
{
    UseOwnAccessible(tree, [](QWidget* widget) -> QAccessibleInterface* {
        return new FolderTreeAccessible(static_cast<QTreeWidget*>(widget));
    });
    KeepOutItemEvents(tree);
    AfterFocusIn(tree, [tree] { AnnounceCurrentFolder(tree); });
}

void SetFolderStates(QTreeWidgetItem* open)
{
    for (QTreeWidgetItem* item = open; item != nullptr; item = item->parent()) item->setData(0, kOpenRole, true);
}

void AnnounceCurrentFolder(QTreeWidget* tree)
{
    if (!QAccessible::isActive() || !tree->hasFocus() || tree->currentItem() == nullptr) return;
    auto* iface = dynamic_cast<FolderTreeAccessible*>(QAccessible::queryAccessibleInterface(tree));
    if (iface != nullptr) SendAccessibleEvent(iface->focusChild(), QAccessible::Focus);
}

}  // namespace qm

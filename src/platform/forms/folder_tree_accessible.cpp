#include "platform/forms/folder_tree_accessible.h"

#include "platform/forms/accessible_events.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QHash>
#include <QPointer>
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

class FolderTreeAccessible;

// An entry by its identity, or the hidden column header (which Qt's own tree
// interface has as its first child, so the children are numbered as Qt numbers
// them in the events it sends, which are dropped). An entry lives as long as
// the tree: one filled again keeps its entries' interfaces, and a screen reader
// asking about the one it last heard of never meets a deleted one (while the
// tree does not show it, it has no name and no state).
class FolderAccessible : public QAccessibleInterface {
public:
    FolderAccessible(QTreeWidget* tree, const QString& identity, bool header)
        : tree_(tree), identity_(identity), header_(header)
    {
    }

    bool isValid() const override { return !tree_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tree_ ? tree_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return tree_ ? QAccessible::queryAccessibleInterface(tree_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QString text(QAccessible::Text t) const override
    {
        const QTreeWidgetItem* it = item();
        return it != nullptr && t == QAccessible::Name ? it->text(0) : QString();
    }
    QRect rect() const override
    {
        const QTreeWidgetItem* it = item();
        if (it == nullptr) return {};
        const QRect r = tree_->visualItemRect(it).intersected(tree_->viewport()->rect());
        return r.isEmpty() ? QRect() : QRect(tree_->viewport()->mapToGlobal(r.topLeft()), r.size());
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
        s.selected = tree_->currentItem() == it;
        s.focused = s.selected && tree_->hasFocus();
        // Every folder can be opened; those on the way to the one shown are.
        s.expandable = true;
        s.expanded = it->data(0, kOpenRole).toBool();
        s.collapsed = !s.expanded;
        s.invisible = !tree_->isVisible();
        s.offscreen = rect().isEmpty();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType) override { return nullptr; }

    QTreeWidgetItem* item() const { return tree_ && !header_ ? itemOf(tree_, identity_) : nullptr; }
    bool header() const { return header_; }

private:
    QPointer<QTreeWidget> tree_;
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

// Qt announces the tree's own focus after its focus-in event; the current
// entry's comes after that, so it is the last word.
class FocusWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto* tree = static_cast<QTreeWidget*>(watched);
            QMetaObject::invokeMethod(tree, [tree] { AnnounceCurrentFolder(tree); }, Qt::QueuedConnection);
        }
        return false;
    }
};

QAccessibleInterface* treeFactory(const QString&, QObject* object)
{
    auto* tree = qobject_cast<QTreeWidget*>(object);
    if (tree == nullptr || !tree->property("qmFolderTree").toBool()) return nullptr;
    return new FolderTreeAccessible(tree);
}
}  // namespace

void MakeFolderTreeAccessible(QTreeWidget* tree)
{
    static const bool installed = [] {
        QAccessible::installFactory(treeFactory);
        return true;
    }();
    (void)installed;
    tree->setProperty("qmFolderTree", true);
    KeepOutItemEvents(tree);
    tree->installEventFilter(new FocusWatcher(tree));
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

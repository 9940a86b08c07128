/*
 * Presents a ListCanvas to assistive technologies through Qt's accessibility layer: one interface
 * for the whole list, and small ones for the entries' cells and the header cells, made when first
 * asked for. Cells are keyed by store slot, not by display position, so a sort changes where a
 * cell sits but not which interface it is; positions and rectangles are worked out from the canvas
 * at each request. The canvas has to report moves after its own fields are set, and has to report
 * a clear, because a cell kept past it would speak for whatever entry takes its slot next.
 */
#include "platform/comctl/list_accessible.h"

#include "platform/comctl/input_codes.h"
#include "platform/comctl/list_canvas.h"
#include "platform/drives/windows_names.h"
#include "platform/forms/own_accessible.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QStandardItemModel>

namespace qm {

namespace {
// The slot of the column header's cells; entries have slots from 0.
constexpr int kHeader = -2;
}  // namespace

// Role, child count and table interface are worked out from the canvas's mode at each call, so a
// switch between list and report needs no update here.
class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ListAccessible(ListCanvas* canvas);
    ~ListAccessible() override;
    ListAccessible(const ListAccessible&) = delete;
    ListAccessible& operator=(const ListAccessible&) = delete;

    // The one made for the canvas, if any; never makes one.
    static ListAccessible* existing(const ListCanvas* canvas) { return lists().value(canvas); }

    ListCanvas* canvas() const { return static_cast<ListCanvas*>(widget()); }
    bool report() const { return canvas()->mode_ == ListCanvas::Mode::Report; }
    int allColumns() const { return canvas()->columns_->columnCount(); }
    // The list view has one cell per entry however many columns the header holds; the other
    // columns' texts go into that cell's description instead.
    int columns() const { return report() ? allColumns() : 1; }  // columns of cells
    int entries() const { return canvas()->store().count(); }
    // A slot is an entry's fixed number in the store, a position its place in display order.
    // Neither conversion checks its argument here, so range checks belong before the call.
    int positionOf(int slot) const { return canvas()->store().position(uint32_t(slot)); }
    int slotAt(int position) const { return int(canvas()->store().slotAt(position)); }

    // The interface of an entry's cell (or a header cell), made once and kept
    // until the entries are cleared.
    QAccessibleInterface* cell(int slot, int column) const;
    void forgetEntries();
    QRect cellRect(int slot, int column) const;  // in the canvas; empty while scrolled away

    QAccessible::Role role() const override { return report() ? QAccessible::Table : QAccessible::List; }
    // In the report the header counts as a row: 4 columns and 10 entries give 4 * 11 = 44
    // children.
    int childCount() const override { return report() ? columns() * (entries() + 1) : entries(); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int columnCount() const override { return columns(); }
    // The header row is left out, so table row 0 is the first entry, whereas child 0 of the report
    // is a header cell.
    int rowCount() const override { return entries(); }
    QString columnDescription(int column) const override { return canvas()->columnText(column); }
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return selectedRowCount() * columns(); }
    QList<QAccessibleInterface*> selectedCells() const override;
    int selectedColumnCount() const override { return 0; }
    // One entry at most is selected, so this is 0 or 1 and the other selection queries start from
    // it.
    int selectedRowCount() const override { return canvas()->selected() == ListCanvas::kNone ? 0 : 1; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    // The selection moves only as the user moves it (the entries' press action),
    // so that the preview always follows it.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Never destroyed: Qt's interface cache may delete the last interfaces
    // while static objects are being destroyed.
    static QHash<const ListCanvas*, ListAccessible*>& lists()
    {
        static auto* all = new QHash<const ListCanvas*, ListAccessible*>;
        return *all;
    }
    // Serves only as the key in lists() and is never followed, so the destructor does not depend
    // on the widget still being there.
    const ListCanvas* key_;
    // Ids and not pointers, because Qt's cache owns the interfaces once they are registered.
    // Mutable because cell() is const and fills it on demand.
    mutable QHash<quint64, QAccessible::Id> ids_;
};

namespace {

// One entry's cell, or a column header's.
class CellAccessible : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
public:
    CellAccessible(ListCanvas* canvas, int slot, int column) : canvas_(canvas), slot_(slot), column_(column) {}

    int slot() const { return slot_; }
    int column() const { return column_; }
    bool header() const { return slot_ == kHeader; }

    // A client may hold a cell longer than its entry or the mode lasts, so the members that read
    // the canvas ask this first. Column 2, for example, turns invalid when the canvas switches to
    // the list view, where columns() is 1, and a header cell is valid only in the report.
    bool isValid() const override
    {
        const ListAccessible* l = list();
        if (l == nullptr || column_ >= l->columns()) return false;
        return header() ? l->report() : slot_ < l->entries();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return canvas_ ? canvas_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return list(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return header() ? canvas_->columnText(column_) : columnText(column_);
        // The list view shows only the text: the other columns go with it.
        if (t == QAccessible::Description && column_ == 0 && !list()->report()) return otherColumns();
        return {};
    }

    // Clients expect screen coordinates, hence mapToGlobal; a cell that is scrolled away gives an
    // empty rectangle.
    QRect rect() const override
    {
        if (!isValid()) return {};
        const QRect inCanvas = list()->cellRect(slot_, column_);
        return inCanvas.isEmpty() ? QRect() : QRect(canvas_->mapToGlobal(inCanvas.topLeft()), inCanvas.size());
    }

    QAccessible::Role role() const override
    {
        if (header()) return QAccessible::ColumnHeader;
        const ListAccessible* l = list();
        return l != nullptr && l->report() ? QAccessible::Cell : QAccessible::ListItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) return s;
        s.invisible = !canvas_->isVisible();
        // cellRect is empty for an entry outside the visible cells, which is what marks it as
        // offscreen.
        s.offscreen = list()->cellRect(slot_, column_).isEmpty();
        if (header()) return s;
        s.selectable = true;
        s.selected = canvas_->selected() == slot_;
        // The focus is the entry's, so only its first cell carries it.
        s.focusable = column_ == 0;
        s.focused = column_ == 0 && canvas_->focused() == slot_ && canvas_->hasFocus();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        // The report alone is a table, so an entry in the list view offers no table cell
        // interface, and header cells never do.
        if (type == QAccessible::TableCellInterface && !header() && list() != nullptr && list()->report())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        return isValid() ? QList<QAccessibleInterface*>{list()->cell(kHeader, column_)} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    // The row is the display position, so it changes with the sort although the slot does not.
    int rowIndex() const override { return isValid() && !header() ? list()->positionOf(slot_) : -1; }
    bool isSelected() const override { return isValid() && canvas_->selected() == slot_; }
    QAccessibleInterface* table() const override { return list(); }

    // Press is what a left click on the entry does (select, then Click), or on a
    // header what a click on it does; showMenu is a right-button release over the
    // entry, which opens the popup.
    QStringList actionNames() const override
    {
        if (header()) return {pressAction()};
        return {pressAction(), showMenuAction()};
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        // A header offers no menu action, so asking one for it ends here, as does any unknown
        // name.
        if (!isValid() || !actionNames().contains(name)) return;
        // Run from the event loop, not inside the caller's request: the event
        // procedures may open a menu or yield.
        const QAccessible::Id id = QAccessible::uniqueId(this);
        const bool press = name == pressAction();
        QPointer<ListCanvas> canvas = canvas_;
        QMetaObject::invokeMethod(
            canvas_,
            [id, press, canvas] {
                // Looked up again by id, because the cell this was asked of may have been deleted
                // before the queued call runs; an id that is no longer registered gives null.
                auto* self = dynamic_cast<CellAccessible*>(QAccessible::accessibleInterface(id));
                // The entry may have been cleared meanwhile.
                if (canvas.isNull() || self == nullptr || !self->isValid()) return;
                self->act(press);
            },
            Qt::QueuedConnection);
    }

private:
    // Null once the canvas or its list interface is gone. It only looks up, so a cell never causes
    // a new list interface to be made.
    ListAccessible* list() const { return canvas_ ? ListAccessible::existing(canvas_) : nullptr; }

    // Column 0 is the entry's own text and column n is sub[n - 1], so column 2 reads sub[1]. The
    // header may have more columns than an entry has texts; those beyond kSubItems read as empty.
    // Only for entry cells, since the header's slot is not in the store.
    QString columnText(int column) const
    {
        const ListStore::Entry& e = canvas_->store().entry(uint32_t(slot_));
        if (column == 0) return drives::ShownText(e.text);
        return column <= ListStore::kSubItems ? e.sub[size_t(column - 1)] : QString();
    }

    // "Type: jpeg image" for each column that has a text.
    QString otherColumns() const
    {
        QStringList parts;
        for (int column = 1; column < list()->allColumns(); ++column)
            if (!columnText(column).isEmpty())
                parts << canvas_->columnText(column) + QStringLiteral(": ") + columnText(column);
        return parts.join(QStringLiteral(", "));
    }

    // Carries out a queued action after the cell was found valid again. The menu branch leaves the
    // selection alone, as a right click on the canvas does, and passes a point in canvas
    // coordinates, the same kind that mouseReleaseEvent passes.
    void act(bool press)
    {
        ListCanvas* c = canvas_;
        if (header()) {
            if (c->columnClicked) c->columnClicked(column_);
        } else if (press) {
            c->select(slot_);
            if (c->clicked) c->clicked();
        } else if (c->mouseReleased) {
            c->mouseReleased(MouseButton(Qt::RightButton), 0, list()->cellRect(slot_, column_).center());
        }
    }

    // Becomes null when the canvas is destroyed, which a cell still held by a client has to
    // survive.
    QPointer<ListCanvas> canvas_;
    int slot_;
    int column_;
};

void announce(QAccessibleInterface* iface, QAccessible::Event type)
{
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}

// Says nothing unless the canvas has the keyboard focus, or a client would be drawn to a list the
// user is not in. Unlike existing(), queryAccessibleInterface makes the list's interface when
// there is none yet.
void announceFocus(ListCanvas* canvas)
{
    if (!QAccessible::isActive() || !canvas->hasFocus() || canvas->focused() == ListCanvas::kNone) return;
    auto* list = dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(canvas));
    if (list != nullptr) announce(list->cell(canvas->focused(), 0), QAccessible::Focus);
}

// Qt asks the factory about other objects too; null for anything but a ListCanvas leaves those to
// Qt's other factories.
QAccessibleInterface* listFactory(const QString&, QObject* object)
{
    auto* canvas = dynamic_cast<ListCanvas*>(object);
    return canvas != nullptr ? new ListAccessible(canvas) : nullptr;
}
}  // namespace

// The role given to the base is not what clients read, since role() is overridden and follows the
// mode.
ListAccessible::ListAccessible(ListCanvas* canvas) : QAccessibleWidget(canvas, QAccessible::List), key_(canvas)
{
    lists().insert(key_, this);
}

ListAccessible::~ListAccessible()
{
    // Leaves the map before the cells are deleted, so that from here on list() in a cell gives
    // null and not an object that is being destroyed.
    lists().remove(key_);
    for (const QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
}

// Finds or makes the cell. Slot and column are not checked here, so an index from outside must be
// checked before it gets this far.
QAccessibleInterface* ListAccessible::cell(int slot, int column) const
{
    // Subtracting kHeader makes the header's part 0 and keeps it apart from the entries: slot 3,
    // column 2 gives (5 << 16) | 2 = 327682. The column has to fit in the lower 16 bits, or it
    // would run into the slot's part.
    const quint64 key = (quint64(uint32_t(slot - kHeader)) << 16) | uint32_t(column);
    const auto found = ids_.constFind(key);
    if (found != ids_.constEnd()) return QAccessible::accessibleInterface(*found);
    auto* made = new CellAccessible(canvas(), slot, column);
    // Registering hands the cell to Qt's cache; from then on it is deleted through its id, not
    // with delete.
    ids_.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

// Header cells stay, because a clear removes entries and not columns. The cast is sound because
// cell() puts nothing but CellAccessible objects into ids_.
void ListAccessible::forgetEntries()
{
    for (auto it = ids_.begin(); it != ids_.end();) {
        const auto* cell = static_cast<const CellAccessible*>(QAccessible::accessibleInterface(it.value()));
        if (cell != nullptr && cell->header()) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(it.value());
        // erase gives the next element, so the loop steps forward itself only past the header
        // cells it keeps.
        it = ids_.erase(it);
    }
}

QRect ListAccessible::cellRect(int slot, int column) const
{
    const ListCanvas* c = canvas();
    const QHeaderView* header = c->header_;
    if (slot == kHeader) {
        // The header is a child of the canvas, so its geometry is already in canvas coordinates;
        // sectionViewportPosition takes the sideways scroll into account.
        const QRect area = header->geometry();
        return {area.left() + header->sectionViewportPosition(column), area.top(), header->sectionSize(column),
                area.height()};
    }
    const ListCanvas::Layout l = c->layout();
    // Counts from the first visible position: with first at 10, the entry at position 12 is cell
    // 2. An index below 0 or past the visible cells is scrolled away.
    const int cellIndex = positionOf(slot) - l.first;
    if (cellIndex < 0 || cellIndex >= c->cellCount(l)) return {};
    QRect r = c->cellRect(l, cellIndex);
    // In the report a canvas cell is a whole row as wide as the viewport, so the column's left
    // edge and width come from the header.
    if (l.mode == ListCanvas::Mode::Report)
        r = QRect(header->sectionViewportPosition(column), r.top(), header->sectionSize(column), r.height());
    // From viewport to canvas coordinates; in the report the viewport begins below the header.
    return r.translated(c->viewport()->geometry().topLeft());
}

QAccessibleInterface* ListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount()) return nullptr;
    if (!report()) return cell(slotAt(index), 0);
    // With 4 columns, child 6 is row 1, column 2: the third cell of the entry at position 0,
    // because row 0 is the header.
    const int row = index / columns();
    return cell(row == 0 ? kHeader : slotAt(row - 1), index % columns());
}

// The inverse of child(): with 4 columns, column 2 of the entry at position 0 gives 1 * 4 + 2 = 6.
// Cells that are invalid or belong to another list give -1.
int ListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* c = dynamic_cast<const CellAccessible*>(child);
    if (c == nullptr || !c->isValid() || c->parent() != this) return -1;
    if (!report()) return positionOf(c->slot());
    const int row = c->header() ? 0 : positionOf(c->slot()) + 1;
    return row * columns() + c->column();
}

QAccessibleInterface* ListAccessible::childAt(int x, int y) const
{
    const ListCanvas* c = canvas();
    const QPoint inCanvas = c->mapFromGlobal(QPoint(x, y));
    const QHeaderView* header = c->header_;
    // Measured from the header's left edge; logicalIndexAt allows for the scroll offset and gives
    // -1 to the right of the last section.
    const int column = report() ? header->logicalIndexAt(inCanvas.x() - header->x()) : 0;
    // The header is tested first because positionAt knows only the viewport, which does not
    // include it.
    if (report() && header->geometry().contains(inCanvas)) return column < 0 ? nullptr : cell(kHeader, column);
    const int position = c->positionAt(c->viewport()->mapFrom(c, inCanvas));
    if (position == ListCanvas::kNone || column < 0) return nullptr;
    return cell(slotAt(position), column);
}

QAccessibleInterface* ListAccessible::focusChild() const
{
    const ListCanvas* c = canvas();
    if (!c->hasFocus() || c->focused() == ListCanvas::kNone) return nullptr;
    // Column 0, the one cell of an entry that state() marks as focused.
    return cell(c->focused(), 0);
}

void* ListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface && report()) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* ListAccessible::cellAt(int row, int column) const
{
    // Rows from a client are checked here because slotAt and cell() take them unchecked.
    if (row < 0 || row >= entries() || column < 0 || column >= columns()) return nullptr;
    return cell(slotAt(row), column);
}

QList<QAccessibleInterface*> ListAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    if (selectedRowCount() == 0) return cells;
    for (int column = 0; column < columns(); ++column) cells << cell(canvas()->selected(), column);
    return cells;
}

QList<int> ListAccessible::selectedRows() const
{
    if (selectedRowCount() == 0) return {};
    return {positionOf(canvas()->selected())};
}

bool ListAccessible::isRowSelected(int row) const
{
    // The count comes first so that positionOf is never asked about kNone.
    return selectedRowCount() > 0 && positionOf(canvas()->selected()) == row;
}

void MakeListAccessible(ListCanvas* canvas)
{
    // One factory serves all canvases, so it is installed by the first call and later calls only
    // add their focus hook.
    static const bool installed = [] {
        QAccessible::installFactory(listFactory);
        return true;
    }();
    (void)installed;
    // The focused entry's focus is the last word after the list's own.
    AfterFocusIn(canvas, [canvas] { announceFocus(canvas); });
}

void AnnounceListCurrent(ListCanvas* canvas, int wasSelected, int wasFocused)
{
    // With no client listening, no interfaces are made just to announce a move.
    if (!QAccessible::isActive()) return;
    const int selected = canvas->selected();
    if (selected != wasSelected) {
        auto* list = dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(canvas));
        if (list == nullptr) return;
        // cell() would make an interface even for a slot past the entries, so such an old slot is
        // passed over.
        if (wasSelected != ListCanvas::kNone && wasSelected < list->entries())
            announce(list->cell(wasSelected, 0), QAccessible::SelectionRemove);
        if (selected != ListCanvas::kNone) announce(list->cell(selected, 0), QAccessible::Selection);
    }
    // Stands outside the branch above, so a focus that moves without the selection is announced
    // too; when both moved, the focus comes last.
    if (canvas->focused() != wasFocused) announceFocus(canvas);
}

void AnnounceListCleared(ListCanvas* canvas)
{
    // A list whose interface was never asked for has no cells to drop, so none is made here.
    if (ListAccessible* list = ListAccessible::existing(canvas)) list->forgetEntries();
}

}  // namespace qm

/*
 * A scroll area that shows the entries of a store either as columns of names or as a report under
 * a header, and turns mouse, key and scroll input into a selected and a focused entry. Both are
 * kept as slots, which a sort leaves alone, while scrolling, hit tests and key moves work with
 * display positions; the store converts between the two. Geometry comes from layout(), computed
 * afresh from the viewport and the scroll bars, so it has to be read again after a scroll. What
 * happened goes out through callbacks, each tested before it is called because it may be unset.
 */
#include "platform/comctl/list_canvas.h"

#include "platform/comctl/input_codes.h"
#include "platform/comctl/list_accessible.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolTip>

#include <algorithm>

namespace qm {

namespace {
// Stands in until there is a first column whose width the list can take.
constexpr int kDefaultListCellWidth = 120;
constexpr int kReportScrollStep = 20;

// The scroll area hears of a range change through a queued call, so a list
// that grows between forced repaints would wake the event loop at each one.
// Only a change that shows or hides the bar, or moves its value, is signalled.
void setRange(QScrollBar* bar, int maximum)
{
    // Going from 40 to 41 with the value at 10 is quiet. Going from 0 to 5 shows the bar, and
    // going from 40 to 8 forces the value 10 down to 8, so both are signalled.
    const bool quiet = (bar->maximum() > 0) == (maximum > 0) && bar->value() <= maximum;
    const QSignalBlocker blocker(quiet ? bar : nullptr);
    bar->setRange(0, maximum);
}
}  // namespace

ListCanvas::ListCanvas(QWidget* parent)
    : QAbstractScrollArea(parent),
      header_(new QHeaderView(Qt::Horizontal, this)),
      columns_(new QStandardItemModel(0, 0, this))
{
    // The header's model holds columns only, never rows.
    header_->setModel(columns_);
    header_->setSectionsClickable(true);
    header_->setSectionsMovable(false);
    header_->setStretchLastSection(false);
    header_->setHighlightSections(false);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    // The keys stay with the list when the header is clicked.
    header_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(header_, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (columnClicked) columnClicked(logical);
    });
    // Column 0 also sets the cell width of the list view, so a resize can move every entry and not
    // only the report's cells.
    QObject::connect(header_, &QHeaderView::sectionResized, this, [this] {
        wholeDirty_ = true;
        changed();
    });
    setFocusPolicy(Qt::StrongFocus);
    setMode(Mode::List);
    // Measures rowHeight_, by which layout() divides.
    relayout();
    MakeListAccessible(this);
}

void ListCanvas::clear()
{
    store_.clear();
    // Reset before anyone is told, so that no handler meets a slot that is no longer in the store.
    selected_ = focused_ = kNone;
    AnnounceListCleared(this);
    if (selectionChanged) selectionChanged();
    changed();
}

void ListCanvas::addColumn(const QString& text, Qt::Alignment align, int widthPixels)
{
    const int column = columns_->columnCount();
    columns_->insertColumn(column);
    columns_->setHeaderData(column, Qt::Horizontal, text, Qt::DisplayRole);
    columns_->setHeaderData(column, Qt::Horizontal, QVariant::fromValue(align | Qt::AlignVCenter),
                            Qt::TextAlignmentRole);
    // Possible only after the insertion, which is what creates the section.
    header_->resizeSection(column, widthPixels);
    // Runs parallel to the model: element n belongs to column n.
    alignments_.push_back(align);
    wholeDirty_ = true;
    changed();
}

QString ListCanvas::columnText(int column) const
{
    return columns_->headerData(column, Qt::Horizontal).toString();
}

void ListCanvas::setMode(Mode mode)
{
    mode_ = mode;
    // The list scrolls by columns of entries and never vertically.
    setVerticalScrollBarPolicy(mode == Mode::Report ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The bar counts pixels in the report but columns of entries in the list, so a value from one
    // mode means nothing in the other.
    horizontalScrollBar()->setValue(0);
    placeHeader();
    wholeDirty_ = true;
    changed();
}

void ListCanvas::setImages(ImageList* images)
{
    images_ = images;
    // Icons kept from the previous image list must not be shown for the new one.
    icons_.clear();
    changed();
}

void ListCanvas::relayout()
{
    // High enough for the icon and for a line of text, whichever needs more.
    rowHeight_ = std::max(kIconSize + 1, fontMetrics().height() + 2);
    placeHeader();
    wholeDirty_ = true;
    changed();
}

void ListCanvas::placeHeader()
{
    const bool report = mode_ == Mode::Report;
    const int height = report ? header_->sizeHint().height() : 0;
    // The margin frees the strip above the viewport that the header is placed in; in the list it
    // is 0. The geometry is read afterwards because the margin moves the viewport.
    setViewportMargins(0, height, 0, 0);
    const QRect area = viewport()->geometry();
    header_->setGeometry(area.left(), area.top() - height, area.width(), height);
    header_->setVisible(report);
    header_->setOffset(report ? horizontalScrollBar()->value() : 0);
}

// Moves the selection alone: neither the focused entry nor the scroll position follows, as they do
// in select().
void ListCanvas::setSelected(int slot)
{
    const int was = selected_;
    selected_ = slot;
    AnnounceListCurrent(this, was, focused_);
    if (selectionChanged) selectionChanged();
    changed();
}

void ListCanvas::setFocused(int slot)
{
    const int was = focused_;
    focused_ = slot;
    AnnounceListCurrent(this, selected_, was);
    changed();
}

// Moves selection and focus together and brings the entry into view. The slot must be one in the
// store, because its position is looked up.
void ListCanvas::select(int slot)
{
    const int wasSelected = selected_;
    const int wasFocused = focused_;
    selected_ = focused_ = slot;
    if (selectionChanged) selectionChanged();
    scrollTo(store_.position(uint32_t(slot)));
    // Announced after the scroll, so that a client asking at once where the entry is gets its
    // place on view.
    AnnounceListCurrent(this, wasSelected, wasFocused);
    changed();
}

int ListCanvas::listCellWidth() const
{
    // One width for every column of the list: that of the first report column.
    return columns_->columnCount() > 0 ? std::max(kIconSize * 2, header_->sectionSize(0))
                                       : kDefaultListCellWidth;
}

ListCanvas::Layout ListCanvas::layout() const
{
    Layout l;
    l.mode = mode_;
    l.rowHeight = rowHeight_;
    l.viewport = viewport()->size();
    if (mode_ == Mode::Report) {
        l.first = verticalScrollBar()->value();
        // Rounded up to include a row cut at the bottom: a height of 105 with rows of 20 gives 124
        // / 20 = 6.
        l.rows = std::max(1, (l.viewport.height() + rowHeight_ - 1) / rowHeight_);
        l.cellWidth = l.viewport.width();
        l.offset = horizontalScrollBar()->value();
    } else {
        // Only whole rows: an entry is never cut at the bottom.
        l.rows = std::max(1, l.viewport.height() / rowHeight_);
        l.cellWidth = listCellWidth();
        // Rounded up for a column cut at the right: a width of 300 with cells of 120 gives 419 /
        // 120 = 3.
        l.columns = std::max(1, (l.viewport.width() + l.cellWidth - 1) / l.cellWidth);
        // The bar counts columns, so value 2 with 5 rows starts at position 10.
        l.first = horizontalScrollBar()->value() * l.rows;
    }
    return l;
}

// Cells run down each column, then on to the next: with 5 rows, cell 7 is in column 1, row 2. The
// index counts from the first visible position.
QRect ListCanvas::cellRect(const Layout& l, int cell) const
{
    return {(cell / l.rows) * l.cellWidth, (cell % l.rows) * l.rowHeight, l.cellWidth, l.rowHeight};
}

int ListCanvas::positionAt(QPoint point) const
{
    const Layout l = layout();
    // Tested before dividing, since -5 / 20 is 0 in C++ and would hit the first row.
    if (point.x() < 0 || point.y() < 0) return kNone;
    const int row = point.y() / l.rowHeight;
    const int column = point.x() / l.cellWidth;
    if (row >= l.rows) return kNone;
    // Right of the last report column there is no entry.
    if (l.mode == Mode::Report && point.x() + l.offset >= header_->length()) return kNone;
    // With first at 10 and 5 rows, column 1 and row 2 give 10 + 5 + 2 = 17. Past the last entry
    // the answer is kNone.
    const int position = l.first + column * l.rows + row;
    return position < store_.count() ? position : kNone;
}

void ListCanvas::syncScrollBars()
{
    const Layout l = layout();
    const int count = store_.count();
    if (mode_ == Mode::Report) {
        // Rounded down, unlike layout().rows, so that the last entry can be scrolled fully into
        // view: 50 entries with 5 whole rows give a maximum of 45, which shows positions 45 to 49.
        const int whole = std::max(1, l.viewport.height() / rowHeight_);
        setRange(verticalScrollBar(), std::max(0, count - whole));
        verticalScrollBar()->setPageStep(whole);
        verticalScrollBar()->setSingleStep(1);
        setRange(horizontalScrollBar(), std::max(0, header_->length() - l.viewport.width()));
        horizontalScrollBar()->setPageStep(std::max(1, l.viewport.width()));
        horizontalScrollBar()->setSingleStep(kReportScrollStep);
    } else {
        // 12 entries in 5 rows need 3 columns; with 2 whole columns on view the maximum is 1.
        const int columns = (count + l.rows - 1) / l.rows;
        const int whole = std::max(1, l.viewport.width() / l.cellWidth);
        setRange(horizontalScrollBar(), std::max(0, columns - whole));
        horizontalScrollBar()->setPageStep(whole);
        horizontalScrollBar()->setSingleStep(1);
    }
}

void ListCanvas::scrollTo(int position)
{
    // setValue stops at the bar's range, which may still be that of an earlier entry count, so the
    // ranges are brought up to date first.
    syncScrollBars();
    const Layout l = layout();
    if (mode_ == Mode::Report) {
        const int whole = std::max(1, l.viewport.height() / rowHeight_);
        QScrollBar* bar = verticalScrollBar();
        if (position < bar->value()) bar->setValue(position);
        // Scrolls no further than needed: with 5 whole rows and the bar at 0, position 7 sets it
        // to 3 and becomes the last whole row.
        if (position >= bar->value() + whole) bar->setValue(position - whole + 1);
    } else {
        const int column = position / l.rows;
        const int whole = std::max(1, l.viewport.width() / l.cellWidth);
        QScrollBar* bar = horizontalScrollBar();
        if (column < bar->value()) bar->setValue(column);
        if (column >= bar->value() + whole) bar->setValue(column - whole + 1);
    }
}

bool ListCanvas::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        placeHeader();
        syncScrollBars();
    }
    if (event->type() == QEvent::ToolTip) {
        // A name cut short shows whole beside the pointer.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString name = cutName(help->pos());
        if (name.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), name, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ListCanvas::scrollContentsBy(int, int)
{
    // The header is not part of the viewport, so it has to be moved along by hand.
    if (mode_ == Mode::Report) header_->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void ListCanvas::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) relayout();
    if (event->type() == QEvent::PaletteChange) {
        wholeDirty_ = true;
        changed();
    }
    QAbstractScrollArea::changeEvent(event);
}

void ListCanvas::focusInEvent(QFocusEvent* event)
{
    changed();
    QAbstractScrollArea::focusInEvent(event);
}

void ListCanvas::focusOutEvent(QFocusEvent* event)
{
    changed();
    QAbstractScrollArea::focusOutEvent(event);
}

void ListCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Only the left button selects: the right one opens the popup over the
    // selection that the preview shows.
    leftPressed_ = event->button() == Qt::LeftButton;
    if (!leftPressed_) return;
    const int position = positionAt(event->position().toPoint());
    if (position == kNone) return;
    select(int(store_.slotAt(position)));
}

void ListCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // As with the classic control, a click beside the entries (an empty list,
    // below the last entry) is a click too; it just selects nothing.
    const bool click = event->button() == Qt::LeftButton && leftPressed_ && viewport()->rect().contains(at);
    // Reset before the callbacks, which may open a menu or yield and so let further mouse events
    // in.
    leftPressed_ = false;
    if (mouseReleased)
        mouseReleased(MouseButton(event->button()), ShiftState(event->modifiers()),
                      viewport()->mapTo(this, at));
    if (click && clicked) clicked();
}

// Returns whether the key is one the list moves by, even when there was nothing to move to;
// keyPressEvent uses this to decide whether to pass the key on.
bool ListCanvas::navigate(int key)
{
    const int count = store_.count();
    const Layout l = layout();
    const int current = focused_ == kNone ? kNone : store_.position(uint32_t(focused_));
    // A page in the report is one row short of the view, so a row stays as a link between pages.
    // In the list it is all whole columns: 5 rows and 2 columns make 10.
    const int page = mode_ == Mode::Report ? std::max(1, l.viewport.height() / rowHeight_ - 1)
                                           : l.rows * std::max(1, l.viewport.width() / l.cellWidth);
    // In the report these keys scroll sideways and leave the selection where it is.
    if (mode_ == Mode::Report && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() + (key == Qt::Key_Left ? -bar->singleStep() : bar->singleStep()));
        return true;
    }
    int target = kNone;
    switch (key) {
        case Qt::Key_Up:
            target = current - 1;
            break;
        case Qt::Key_Down:
            target = current + 1;
            break;
        case Qt::Key_Left:
            // A neighbouring column is one column's worth of positions away.
            target = current - l.rows;
            break;
        case Qt::Key_Right:
            target = current + l.rows;
            break;
        case Qt::Key_PageUp:
            target = current - page;
            break;
        case Qt::Key_PageDown:
            target = current + page;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = count - 1;
            break;
        default:
            return false;
    }
    // Also protects the clamp below, whose upper bound would be -1 and so under its lower bound.
    if (count == 0) return true;
    // Without a focused entry every move starts at the first one.
    if (current == kNone && key != Qt::Key_End) target = 0;
    // Moves past an end stop there: from position 10 of 12 entries, Right with 5 rows aims at 15
    // and lands on 11.
    select(int(store_.slotAt(std::clamp(target, 0, count - 1))));
    return true;
}

// Where a menu opened by key should appear, in canvas coordinates. It scrolls the selected entry
// into view first, and the layout is read only after that because the scroll changes its first
// position.
QPoint ListCanvas::selectedPlace()
{
    if (selected_ == kNone) return viewport()->mapTo(this, QPoint(kIconSize, rowHeight_ / 2));
    const int position = store_.position(uint32_t(selected_));
    scrollTo(position);
    const Layout l = layout();
    const QRect cell = cellRect(l, position - l.first);
    // A report cell always starts at 0, while the first column may be scrolled to the left of
    // that.
    const int left = mode_ == Mode::Report ? header_->sectionViewportPosition(0) : cell.left();
    return viewport()->mapTo(this, QPoint(left + kIconSize, cell.center().y()));
}

void ListCanvas::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        if (menuKeyPressed) menuKeyPressed(ShiftState(event->modifiers()), selectedPlace());
        return;
    }
    const bool moved = navigate(event->key());
    const QString text = event->text();
    // Leaves out Delete's 0x7F and anything from 0x8000 up, which int16_t could not hold as a
    // positive number.
    const bool character = !text.isEmpty() && text.at(0).unicode() != 0x7F && text.at(0).unicode() < 0x8000;
    if (character && typed) typed(int16_t(text.at(0).unicode()));
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter has a text of its own, so typed hears of it before activated does.
    if (enter && selected_ != kNone && activated) activated();
    // An ignored event goes on to the parent widget, so keys the list has no use for still work
    // there.
    if (!moved && !character) event->ignore();
}

void ListCanvas::keyReleaseEvent(QKeyEvent* event)
{
    // A key held down repeats its press, not its release.
    if (event->isAutoRepeat()) return;
    if (keyReleased) keyReleased(VirtualKey(event->key()), ShiftState(event->modifiers()));
}

}  // namespace qm

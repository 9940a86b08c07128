// The list view's widget. It paints the entries of its store straight from it,
// only the cells on screen, as a list (entries flow top to bottom, then into
// further columns, scrolled sideways) or as a report (a header, one row per
// entry). What each cell last showed is remembered, so a refresh repaints just
// the cells whose entry, texts, icon or marks changed.
//
//   list:   0  3  6      report:  Name | Size | Type | Created
//           1  4  7               0
//           2  5                  1 ...
// Cell i on screen always shows the entry at position first + i.
#pragma once

#include "platform/comctl/list_store.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>

#include <functional>
#include <vector>

class QHeaderView;
class QStandardItemModel;

namespace qm {

class ImageList;

class ListCanvas : public QAbstractScrollArea {
public:
    enum class Mode { List, Report };
    static constexpr int kNone = -1;
    static constexpr int kIconSize = 16;

    explicit ListCanvas(QWidget* parent);

    ListStore& store() { return store_; }
    const ListStore& store() const { return store_; }
    void clear();    // the entries and the selection
    void changed();  // the store changed: shown at the next turn of the event loop
    void refresh();  // repaints what changed since the last paint, now

    QHeaderView* header() const { return header_; }
    void addColumn(const QString& text, Qt::Alignment align, int widthPixels);
    QString columnText(int column) const;
    void setMode(Mode mode);
    void setImages(ImageList* images);
    ImageList* images() const { return images_; }
    void relayout();  // after the header's font changed

    // Single selection and the focus, as slots of the store (kNone for none).
    int selected() const { return selected_; }
    int focused() const { return focused_; }
    void select(int slot);  // selects, focuses and scrolls into view
    void setSelected(int slot);
    void setFocused(int slot);

    std::function<void()> selectionChanged;  // whatever moved it

    // User input, raised after the widget has acted on it.
    std::function<void()> clicked;
    std::function<void(int16_t keyAscii)> typed;
    std::function<void(int16_t keyCode, int16_t shift)> keyReleased;
    std::function<void(int16_t button, int16_t shift, QPoint at)> mouseReleased;  // at: pixels in the control
    // The context-menu key or Shift+F10, at the selected entry (pixels in the control).
    std::function<void(int16_t shift, QPoint at)> menuKeyPressed;
    std::function<void()> activated;  // Enter on the selected entry
    std::function<void(int column)> columnClicked;                                // from 0

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ListAccessible;  // reads the cells' places

    // Where the cells are: everything a cell's place on screen depends on.
    struct Layout {
        Mode mode = Mode::List;
        int first = 0;    // position shown in cell 0
        int rows = 1;     // cells per column on screen
        int columns = 1;  // columns of cells on screen (1 in the report)
        int cellWidth = 0;
        int rowHeight = 0;
        int offset = 0;  // sideways scroll of the report, in pixels
        QSize viewport;
        bool operator==(const Layout&) const = default;
    };
    // What a cell showed when it was painted.
    struct Shown {
        bool known = false;    // painted whole since the layout was last changed
        uint32_t version = 0;  // of the entry shown; 0 for no entry
        uint8_t marks = 0;
        qint64 icon = 0;  // image painted, 0 for none
        bool operator==(const Shown&) const = default;
    };
    struct Icon {
        qint64 source = 0;  // cache key of the list's image
        QPixmap pixmap;
    };

    Layout layout() const;
    int cellCount(const Layout& l) const { return l.rows * l.columns; }
    QRect cellRect(const Layout& l, int cell) const;
    int positionAt(QPoint point) const;  // kNone off the entries
    int listCellWidth() const;
    void syncScrollBars();
    void placeHeader();
    void scrollTo(int position);
    bool navigate(int key);
    QPoint selectedPlace();  // where the selected entry's label starts, scrolled into view

    // Painting (list_painting.cpp).
    void paintReportRow(QPainter& painter, const QRect& row, uint32_t slot);
    void paintListCell(QPainter& painter, const QRect& cell, uint32_t slot);
    void paintLabel(QPainter& painter, const QRect& area, uint32_t slot, const QString& text);
    const Icon* icon(const QString& key);
    void dropStaleIcons();
    uint8_t marks(int slot) const;
    // The whole name of the entry under a point of the viewport when its label
    // is cut short there, else nothing.
    QString cutName(QPoint at) const;
    Shown shownNow(uint32_t slot);

    ListStore store_;
    QHeaderView* header_;
    QStandardItemModel* columns_;
    std::vector<Qt::Alignment> alignments_;
    Mode mode_ = Mode::List;
    ImageList* images_ = nullptr;
    uint64_t imagesGeneration_ = 0;
    QHash<QString, Icon> icons_;
    int selected_ = kNone;
    int focused_ = kNone;
    int rowHeight_ = 17;
    bool leftPressed_ = false;
    bool refreshPosted_ = false;        // a refresh is queued
    bool changedSinceRefresh_ = false;  // and has something to show
    bool wholeDirty_ = true;
    Layout shownLayout_;
    std::vector<Shown> shown_;
};

}  // namespace qm

// The focus rectangle of list controls: a dotted frame of every other pixel just
// inside an entry's label, drawn while the control has the focus, however the
// focus came (the widget style draws its own only after a keyboard move).
#pragma once

#include <QColor>
#include <QRect>
#include <QStyledItemDelegate>

class QPainter;

namespace qm {

void DrawFocusMark(QPainter& painter, const QRect& rect, const QColor& color);

// An item view's entries with the focus mark around the focused entry's text.
class FocusMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace qm

#include "platform/forms/focus_mark.h"

#include <QApplication>
#include <QBrush>
#include <QPainter>
#include <QStyle>

namespace qm {

void DrawFocusMark(QPainter& painter, const QRect& rect, const QColor& color)
{
    if (rect.width() < 2 || rect.height() < 2) return;
    // A half-tone brush lights every other pixel, aligned to the widget, as
    // the classic DrawFocusRect does.
    const QBrush dots(color, Qt::Dense4Pattern);
    painter.save();
    painter.setBrushOrigin(0, 0);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), dots);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), dots);
    painter.fillRect(QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2), dots);
    painter.fillRect(QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2), dots);
    painter.restore();
}

void FocusMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    item.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, item, index);
    if (!(option.state & QStyle::State_HasFocus)) return;
    initStyleOption(&item, index);
    const QStyle* style = item.widget != nullptr ? item.widget->style() : QApplication::style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &item, item.widget) + 1;
    const QRect label(room.left(), room.top(),
                      std::min(room.width(), item.fontMetrics.horizontalAdvance(item.text) + 2 * margin),
                      room.height());
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette::ColorGroup group =
        (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    DrawFocusMark(*painter, label,
                  option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
}

}  // namespace qm

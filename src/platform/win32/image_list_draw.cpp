#include "platform/core/handles.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_image_list.h"

#include <QPainter>

namespace qm {

// ---- ImageList_Draw: the system list only; ILD_NORMAL and ILD_TRANSPARENT both blend the
// icon's own transparency (the list has no background colour), other styles are refused.
BOOL ImageList_Draw(HIMAGELIST list, int i, HDC dc, int x, int y, UINT style)
{
    if (style != ILD_NORMAL && style != ILD_TRANSPARENT) return 0;
    const QImage* image = shell::icon(list, i);
    QImage* surface = handles::dc(dc);
    if (!image || !surface) return 0;
    {
        QPainter painter(surface);
        painter.drawImage(x, y, *image);
    }
    handles::dcChanged(dc);
    return 1;
}

}  // namespace qm

// What a ListView keeps behind its handles: the widget with the entries, the
// window-table entries of the list and of its header, and the sort and view
// properties as written.
#pragma once

#include "platform/comctl/list_canvas.h"
#include "platform/comctl/list_view.h"
#include "platform/comctl/window_font.h"
#include "platform/drives/name_origin.h"

#include <optional>
#include <string>
#include <vector>

namespace qm {

struct ListView::Impl {
    explicit Impl(ListCanvas* canvas);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // A ListItem holds firstId + slot; a Clear moves firstId past every slot, so
    // the handles of the entries it removed are recognised as gone.
    uint32_t slotOf(uint32_t id) const;     // fails (91) for an entry that is gone
    uint32_t slotAtIndex(int index) const;  // 1-based; fails (35600) out of range
    ListItem item(ListView* owner, uint32_t slot) const { return ListItem(owner, firstId + slot); }
    uint32_t stateOf(uint32_t slot) const;

    // The list's and the header's window procedures (list_view_messages.cpp).
    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT setItemState(WPARAM index, const LVITEMA* item);
    LRESULT headerMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    // The files of entries whose text does not name them exactly (name_origin.h):
    // kept at Add, dropped by Clear; the selected one's is published, so the path
    // built from its text reaches that file.
    void keepOrigin(uint32_t slot, const drives::NameOrigin& origin);
    std::optional<drives::NameOrigin> originOf(uint32_t slot) const;
    void dropOrigins();
    void publishSelectedOrigin();

    ListCanvas* canvas;
    ListStore& store;
    WindowFont listFont;
    WindowFont headerFont;
    HWND hwnd = 0;
    HWND headerHwnd = 0;
    uint32_t firstId = 0;
    int16_t sortKey = 0;
    int32_t sortOrder = 0;
    bool sorted = false;
    int32_t view = 0;  // the control's own default, the icon view, shows as a list
    // Origins by slot: an offset + 1 into originNames (NUL-ended names), 0 for
    // none; all from originFolder, since a list holds one folder's entries.
    QByteArray originFolder;
    std::string originNames;
    std::vector<uint32_t> originAt;
    bool publishedOrigin = false;
};

}  // namespace qm

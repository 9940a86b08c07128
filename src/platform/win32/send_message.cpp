// Messages and forced repaints go to whatever the window registered in the
// window table; every call is logged, known window or not.
#include "platform/core/call_log.h"
#include "platform/core/handles.h"
#include "platform/win32/user.h"

namespace qm {

// ---- SendMessageA: the window's own procedure answers; 0 for an unknown window.
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CallLog::record(QStringLiteral("SendMessageA"), QStringLiteral("0x%1 %2").arg(msg, 0, 16).arg(wParam));
    const WindowEntry* entry = handles::window(hWnd);
    return entry && entry->proc ? entry->proc(msg, wParam, lParam) : 0;
}

// ---- UpdateWindow: paints the pending changes now, not at the next turn of the event loop.
BOOL UpdateWindow(HWND hWnd)
{
    CallLog::record(QStringLiteral("UpdateWindow"), hWnd);
    const WindowEntry* entry = handles::window(hWnd);
    if (!entry) return 0;
    if (entry->update) entry->update();
    return 1;
}

}  // namespace qm

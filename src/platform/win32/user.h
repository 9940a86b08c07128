#pragma once

#include "platform/core/win_types.h"

namespace qm {

LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);  // 0 for an unknown window
BOOL UpdateWindow(HWND hWnd);  // paints the window's pending changes at once (logged)

}  // namespace qm

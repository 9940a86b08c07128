// Handle tables: windows, fonts and device contexts are opaque 32-bit numbers
// that the emulated Windows calls resolve here. Components register what they
// own and unregister it when they go away.
#pragma once

#include "platform/core/win_types.h"

#include <QFont>

#include <functional>

class QImage;
class QWidget;

namespace qm {

// A window that takes messages. proc answers SendMessageA; update paints the
// window's pending changes at once (UpdateWindow).
struct WindowEntry {
    std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam)> proc;
    std::function<void()> update;
    QWidget* widget = nullptr;
};

namespace handles {

// A fresh number from the one space every table draws from (also for the
// tables kept outside this file: searches, the system image list).
int32_t newHandle();

HWND addWindow(WindowEntry entry);
void removeWindow(HWND hwnd);
const WindowEntry* window(HWND hwnd);  // null when unknown

// Fonts: created by CreateFontIndirectA or by a control for its own font.
HFONT addFont(const QFont& font);
bool removeFont(HFONT font);
const QFont* font(HFONT font);  // null when unknown

// Device contexts: a drawing surface owned by a control (a picture box's
// persistent image). onChange runs after a call drew on it.
HDC addDc(QImage* surface, std::function<void()> onChange = {});
void removeDc(HDC dc);
QImage* dc(HDC dc);  // null when unknown
void dcChanged(HDC dc);

}  // namespace handles
}  // namespace qm

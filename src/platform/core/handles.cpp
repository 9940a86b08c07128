/*
 * Keeps process-wide tables that turn handle numbers into windows, fonts and drawing surfaces.
 * Adding an entry draws a number from one shared counter, and lookups give null once the entry is
 * removed. Pointers from window() and font() point into the tables: adding other entries leaves
 * them valid, removing their own entry does not.
 */
#include "platform/core/handles.h"

#include <QImage>

#include <unordered_map>

namespace qm::handles {

namespace {
struct Dc {
    // Borrowed: removing the entry does not delete the image, so the owner unregisters it before
    // the image goes.
    QImage* surface;
    std::function<void()> onChange;
};

std::unordered_map<int32_t, WindowEntry>& windows()
{
    static std::unordered_map<int32_t, WindowEntry> t;
    return t;
}
std::unordered_map<int32_t, QFont>& fonts()
{
    static std::unordered_map<int32_t, QFont> t;
    return t;
}
std::unordered_map<int32_t, Dc>& dcs()
{
    static std::unordered_map<int32_t, Dc> t;
    return t;
}
}  // namespace

// One number space for every kind, so a handle of one kind is never taken for another.
int32_t newHandle()
{
    static int32_t next = 0x1000;
    // The step comes first, so the first handle is 0x1004 and the next 0x1008.
    return next += 4;
}

HWND addWindow(WindowEntry entry)
{
    const HWND h = newHandle();
    windows().emplace(h, std::move(entry));
    return h;
}
void removeWindow(HWND hwnd) { windows().erase(hwnd); }
const WindowEntry* window(HWND hwnd)
{
    auto it = windows().find(hwnd);
    return it == windows().end() ? nullptr : &it->second;
}

HFONT addFont(const QFont& font)
{
    const HFONT h = newHandle();
    fonts().emplace(h, font);
    return h;
}
bool removeFont(HFONT font) { return fonts().erase(font) > 0; }
const QFont* font(HFONT font)
{
    auto it = fonts().find(font);
    return it == fonts().end() ? nullptr : &it->second;
}

HDC addDc(QImage* surface, std::function<void()> onChange)
{
    const HDC h = newHandle();
    dcs().emplace(h, Dc{surface, std::move(onChange)});
    return h;
}
void removeDc(HDC dc) { dcs().erase(dc); }
QImage* dc(HDC dc)
{
    auto it = dcs().find(dc);
    return it == dcs().end() ? nullptr : it->second.surface;
}
void dcChanged(HDC dc)
{
    auto it = dcs().find(dc);
    if (it != dcs().end() && it->second.onChange) it->second.onChange();
}

}  // namespace qm::handles

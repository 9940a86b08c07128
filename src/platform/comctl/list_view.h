// List view: list (View 2) and report (View 3) views, small icons from a bound
// image list, sub-item texts, sorting by column, per-item state bits. Built for
// folders of 100,000 entries: a sorted fill is O(n log n) in total, Clear is
// O(n), and a forced repaint (UpdateWindow on hWnd) paints only what changed.
//
// hWnd takes LVM_GETHEADER (the header window, which takes WM_GETFONT and
// WM_SETFONT), LVM_SETITEMSTATE and LVM_GETITEMSTATE.
#pragma once

#include "platform/core/win_types.h"
#include "platform/forms/control.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>

namespace qm {

class ImageList;
class ListView;

// A handle on one entry; stays valid while the entry exists, whatever the sort
// does to its position.
class ListItem {
public:
    QString Text() const;
    QString SmallIcon() const;
    void setSmallIcon(const QString& key);  // the key of an image of the bound list
    QString SubItems(int index) const;      // 1..3; "" when unset
    void setSubItems(int index, const QString& text);
    int Index() const;       // 1-based position in the current order
    uint32_t state() const;  // LVIS_* bits

private:
    friend class ListView;
    friend class ListItems;
    ListItem(ListView* view, uint32_t id) : view_(view), id_(id) {}
    ListView* view_;
    uint32_t id_;
};

class ListItems {
public:
    void Clear();
    ListItem Add(const QString& text);  // appended (placed by the sort when Sorted)
    int Count() const;
    ListItem operator()(int index) const;  // 1-based, current order; fails (35600) out of range

private:
    friend class ListView;
    explicit ListItems(ListView& view) : view_(view) {}
    ListView& view_;
};

struct ColumnHeader {
    int Index;  // from 1
    QString Text;
};

class ListView : public Control {
public:
    enum class Align { Left, Right, Center };
    explicit ListView(Form& form);
    ~ListView() override;

    HWND hWnd() const;
    ListItems& listItems() { return items_; }
    ListItem SelectedItem() const;  // fails (91) when nothing is selected
    void selectItem(int index);     // 1-based; selects and focuses, as a user click would, without Click
    // The 1-based position of the entry that a directory search of the folder
    // the list was filled from made from the file named name (its bytes on
    // disk); 0 when there is none. An entry keeps the file its text does not
    // name exactly (name_origin.h); any other entry's text is its file's name.
    int IndexOfFile(const QByteArray& name) const;

    void addColumn(const QString& text, Align align, int widthTwips);

    void setSmallIcons(ImageList* list);  // null unbinds
    ImageList* SmallIcons() const;

    int16_t SortKey() const;
    void setSortKey(int16_t key);
    int32_t SortOrder() const;
    void setSortOrder(int32_t order);
    bool Sorted() const;
    void setSorted(bool sorted);  // true sorts at once, also when already true
    int32_t View() const;
    void setView(int32_t view);  // 2 list, 3 report

    // Events; raised through RaiseEvent.
    std::function<void()> Click;
    std::function<void(int16_t& keyAscii)> KeyPress;
    std::function<void(int16_t& keyCode, int16_t shift)> KeyUp;
    std::function<void(int16_t button, int16_t shift, float x, float y)> MouseUp;
    std::function<void(const ColumnHeader& header)> ColumnClick;
    // Enter on the selected entry, after its KeyPress. The context-menu key and
    // Shift+F10 raise MouseUp with the right button at the selected entry, and a
    // popup opened there without a position opens at that entry.
    std::function<void()> ItemActivate;

    struct Impl;

private:
    friend class ListItem;
    friend class ListItems;
    ListItems items_{*this};
    std::unique_ptr<Impl> d_;
};

}  // namespace qm

// Menus: a tree of entries with captions ("&" marks the accelerator, "-" is a
// separator), check marks, Visible and Enabled. A control array is a MenuArray:
// its entries share one Click procedure that receives the entry's Index.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qm {

class MenuArray;

class Menu {
public:
    explicit Menu(QString caption);
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const QString& Caption() const { return caption_; }
    bool isSeparator() const { return caption_ == QStringLiteral("-"); }
    bool Checked() const { return checked_; }
    void setChecked(bool checked) { checked_ = checked; }
    bool Visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    int Index() const { return index_; }  // -1 outside a control array

    Menu& add(const QString& caption);  // a child entry, owned by this menu
    MenuArray& addArray();              // a control array of children
    const std::vector<Menu*>& children() const { return order_; }

    std::function<void()> Click;

    // Runs the entry's Click (for an array entry, the array's Click with Index).
    void raiseClick();

private:
    friend class MenuArray;
    QString caption_;
    bool checked_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    int index_ = -1;
    MenuArray* array_ = nullptr;
    std::vector<std::unique_ptr<Menu>> owned_;
    std::vector<std::unique_ptr<MenuArray>> arrays_;
    std::vector<Menu*> order_;
    Menu* parent_ = nullptr;
};

class MenuArray {
public:
    Menu& add(const QString& caption);  // next Index, from 0
    Menu& operator()(int index);         // fails (340) for an index not present
    int count() const { return static_cast<int>(entries_.size()); }
    std::function<void(int16_t index)> Click;

private:
    friend class Menu;
    explicit MenuArray(Menu& parent) : parent_(parent) {}
    Menu& parent_;
    std::vector<Menu*> entries_;
};

}  // namespace qm

#include "platform/forms/menu.h"

#include "platform/core/failure.h"

namespace qm {

namespace {
constexpr int kErrNoArrayElement = 340;
}

Menu::Menu(QString caption) : caption_(std::move(caption)) {}

Menu& Menu::add(const QString& caption)
{
    auto& child = owned_.emplace_back(std::make_unique<Menu>(caption));
    child->parent_ = this;
    order_.push_back(child.get());
    return *child;
}

MenuArray& Menu::addArray()
{
    arrays_.push_back(std::unique_ptr<MenuArray>(new MenuArray(*this)));
    return *arrays_.back();
}

void Menu::raiseClick()
{
    if (array_ != nullptr) {
        if (array_->Click) array_->Click(static_cast<int16_t>(index_));
    } else if (Click) {
        Click();
    }
}

Menu& MenuArray::add(const QString& caption)
{
    Menu& entry = parent_.add(caption);
    entry.array_ = this;
    entry.index_ = count();
    entries_.push_back(&entry);
    return entry;
}

Menu& MenuArray::operator()(int index)
{
    if (index < 0 || index >= count())
        Raise(kErrNoArrayElement, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    return *entries_[static_cast<size_t>(index)];
}

}  // namespace qm

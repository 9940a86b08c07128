#include "platform/comctl/list_store.h"

#include "platform/comctl/natural_key.h"

#include <algorithm>

namespace qm {

const QString& ListStore::columnText(const Entry& e, int column) const
{
    static const QString empty;
    if (column == 0) return e.text;
    if (column >= 1 && column <= kSubItems) return e.sub[size_t(column - 1)];
    return empty;
}

// Inline, so that a sorted insert's search has it in its loop and not as a call.
inline bool ListStore::less(const KeyPrefix& keyA, uint32_t a, const KeyPrefix& keyB, uint32_t b) const
{
    bool settled = false;
    const int c = keyA.compare(keyB, settled);
    // Most comparisons of a sorted insert end here, inline in its search.
    if (settled && c != 0) return descending_ ? c > 0 : c < 0;
    return lessBeyondPrefixes(keyA, a, b, settled);
}

bool ListStore::lessBeyondPrefixes(const KeyPrefix& keyA, uint32_t a, uint32_t b, bool settled) const
{
    // Equal prefixes that settle it are equal keys; others need the whole keys.
    int c = settled ? 0 : CompareNaturalKeys(entries_[a].key, entries_[b].key);
    // Keys fold case and leading zeros; the texts decide between such twins.
    if (c == 0 && keyA.length > 0)
        c = columnText(entries_[a], sortColumn_).compare(columnText(entries_[b], sortColumn_));
    if (c != 0) return descending_ ? c > 0 : c < 0;
    return a < b;
}

uint32_t ListStore::add(const QString& text)
{
    const auto slot = uint32_t(entries_.size());
    Entry& e = entries_.emplace_back();
    e.text = text;
    touch(e);
    if (!sorting()) {
        order_.append(slot);
        return slot;
    }
    const KeyPrefix key = setKey(slot, columnText(e, sortColumn_));
    if (order_.size() == 0 && waiting_.size() == slot) {
        wait(slot, key);
    } else {
        insertSorted(slot, key);
    }
    return slot;
}

void ListStore::wait(uint32_t slot, const KeyPrefix& key)
{
    waiting_.push_back(OrderedSlots::item(slot, key));
    const auto before = [this](uint32_t a, uint32_t b) {
        return less(waiting_[a].key(), a, waiting_[b].key(), b);
    };
    // Past the first screenful most adds end at this one comparison.
    if (shown_.size() == kShown && !before(slot, shown_.back())) return;
    shown_.insert(std::upper_bound(shown_.begin(), shown_.end(), slot, before), slot);
    if (shown_.size() > kShown) shown_.pop_back();
}

void ListStore::settle() const
{
    if (waiting_.empty()) return;
    using Item = OrderedSlots::Item;
    std::sort(waiting_.begin(), waiting_.end(),
              [this](const Item& a, const Item& b) { return less(a.key(), a.slot, b.key(), b.slot); });
    order_.assign(waiting_);
    waiting_.clear();
    shown_.clear();
}

KeyPrefix ListStore::setKey(uint32_t slot, const QString& text)
{
    // A key within its prefix is never read again, so it is not kept.
    return NaturalKeyPrefix(text, entries_[slot].key);
}

void ListStore::insertSorted(uint32_t slot, const KeyPrefix& key)
{
    order_.insertSorted(slot, key, [this](const KeyPrefix& keyA, uint32_t a, const KeyPrefix& keyB, uint32_t b) {
        return less(keyA, a, keyB, b);
    });
}

void ListStore::setIcon(uint32_t slot, const QString& key)
{
    Entry& e = entries_[slot];
    e.icon = key;
    touch(e);
}

void ListStore::setSub(uint32_t slot, int index, const QString& text)
{
    Entry& e = entries_[slot];
    QString& sub = e.sub[size_t(index - 1)];
    if (sub == text) return;
    sub = text;
    touch(e);
    if (index != sortColumn_) return;
    // The sort column changed under a sorted entry: it moves to its new place.
    settle();
    order_.erase(slot);
    insertSorted(slot, setKey(slot, text));
}

// State bits are kept, not drawn, so they leave the version alone.
void ListStore::setState(uint32_t slot, uint32_t bits)
{
    entries_[slot].state = bits;
}

void ListStore::clear()
{
    waiting_.clear();
    shown_.clear();
    order_.clear();
    entries_.clear();
}

void ListStore::sortBy(int column, bool descending)
{
    // A column that no entry can have sorts like an empty one: by the order of adding.
    sortColumn_ = column >= 0 && column <= kSubItems ? column : kSubItems + 1;
    descending_ = descending;
    // Every entry waits, and is placed at once.
    waiting_.clear();
    shown_.clear();
    for (uint32_t slot = 0; slot < uint32_t(entries_.size()); ++slot)
        waiting_.push_back(OrderedSlots::item(slot, setKey(slot, columnText(entries_[slot], sortColumn_))));
    settle();
}

void ListStore::stopSorting()
{
    settle();
    sortColumn_ = -1;
    for (Entry& e : entries_) e.key.clear();
}

}  // namespace qm

#include "platform/comctl/list_store.h"

#include "platform/comctl/natural_key.h"

#include <algorithm>
#include <numeric>

namespace qm {

const QString& ListStore::columnText(const Entry& e, int column) const
{
    static const QString empty;
    if (column == 0) return e.text;
    if (column >= 1 && column <= kSubItems) return e.sub[size_t(column - 1)];
    return empty;
}

bool ListStore::less(uint32_t a, uint32_t b) const
{
    bool settled = false;
    int c = prefixes_[a].compare(prefixes_[b], settled);
    if (!settled) c = CompareNaturalKeys(entries_[a].key, entries_[b].key);
    // Keys fold case and leading zeros; the texts decide between such twins.
    if (c == 0 && prefixes_[a].length > 0)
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
    setKey(slot, columnText(e, sortColumn_));
    order_.insertSorted(slot, [this](uint32_t a, uint32_t b) { return less(a, b); });
    return slot;
}

void ListStore::setKey(uint32_t slot, const QString& text)
{
    if (prefixes_.size() <= slot) prefixes_.resize(slot + 1);
    // A key within its prefix is never read again, so it is not kept.
    prefixes_[slot] = NaturalKeyPrefix(text, entries_[slot].key);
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
    order_.erase(slot);
    setKey(slot, text);
    order_.insertSorted(slot, [this](uint32_t a, uint32_t b) { return less(a, b); });
}

// State bits are kept, not drawn, so they leave the version alone.
void ListStore::setState(uint32_t slot, uint32_t bits)
{
    entries_[slot].state = bits;
}

void ListStore::clear()
{
    order_.clear();
    entries_.clear();
    prefixes_.clear();
}

void ListStore::sortBy(int column, bool descending)
{
    // A column that no entry can have sorts like an empty one: by the order of adding.
    sortColumn_ = column >= 0 && column <= kSubItems ? column : kSubItems + 1;
    descending_ = descending;
    prefixes_.clear();
    for (uint32_t slot = 0; slot < uint32_t(entries_.size()); ++slot)
        setKey(slot, columnText(entries_[slot], sortColumn_));
    std::vector<uint32_t> sorted(entries_.size());
    std::iota(sorted.begin(), sorted.end(), 0u);
    std::sort(sorted.begin(), sorted.end(), [this](uint32_t a, uint32_t b) { return less(a, b); });
    order_.assign(sorted);
}

void ListStore::stopSorting()
{
    sortColumn_ = -1;
    for (Entry& e : entries_) e.key.clear();
    prefixes_.clear();
}

}  // namespace qm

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
    insertSorted(slot, setKey(slot, columnText(e, sortColumn_)));
    return slot;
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
    order_.clear();
    entries_.clear();
}

void ListStore::sortBy(int column, bool descending)
{
    // A column that no entry can have sorts like an empty one: by the order of adding.
    sortColumn_ = column >= 0 && column <= kSubItems ? column : kSubItems + 1;
    descending_ = descending;
    std::vector<KeyPrefix> keys(entries_.size());
    for (uint32_t slot = 0; slot < uint32_t(entries_.size()); ++slot)
        keys[slot] = setKey(slot, columnText(entries_[slot], sortColumn_));
    std::vector<uint32_t> sorted(entries_.size());
    std::iota(sorted.begin(), sorted.end(), 0u);
    std::sort(sorted.begin(), sorted.end(),
              [&](uint32_t a, uint32_t b) { return less(keys[a], a, keys[b], b); });
    std::vector<KeyPrefix> sortedKeys(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) sortedKeys[i] = keys[sorted[i]];
    order_.assign(sorted, sortedKeys);
}

void ListStore::stopSorting()
{
    sortColumn_ = -1;
    for (Entry& e : entries_) e.key.clear();
}

}  // namespace qm

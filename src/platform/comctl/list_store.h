// The entries of a list view and their display order, apart from any widget.
// Entries live in slots numbered in the order they were added; the order is a
// sequence of slots. Sorting compares natural keys of one column, with the order
// of adding as the last tie-break, so equal texts (an empty column) keep it.
#pragma once

#include "platform/comctl/natural_key.h"
#include "platform/comctl/ordered_slots.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace qm {

class ListStore {
public:
    static constexpr int kSubItems = 3;

    struct Entry {
        QString text;
        QString icon;
        std::array<QString, kSubItems> sub;  // SubItems(1..3)
        QByteArray key;                      // natural key of the sort column, while sorting, when longer than its prefix
        uint32_t state = 0;                  // stored state bits
        uint32_t version = 0;                // changes with every change that shows
    };

    int count() const { return int(entries_.size()); }
    const Entry& entry(uint32_t slot) const { return entries_[slot]; }

    uint32_t add(const QString& text);  // appended, or placed in order while sorting
    void setIcon(uint32_t slot, const QString& key);
    void setSub(uint32_t slot, int index, const QString& text);  // index 1..kSubItems
    void setState(uint32_t slot, uint32_t bits);
    void clear();

    int position(uint32_t slot) const
    {
        settle();
        return int(order_.positionOf(slot));
    }
    uint32_t slotAt(int position) const
    {
        if (fromShown(size_t(position) + 1)) return shown_[size_t(position)];
        settle();
        return order_.at(size_t(position));
    }
    template <class F>
    void visit(int from, int count, F f) const
    {
        const auto end = size_t(std::clamp<int64_t>(int64_t(from) + count, 0, this->count()));
        if (fromShown(end)) {
            for (size_t at = size_t(from); at < end; ++at) f(shown_[at]);
            return;
        }
        settle();
        order_.visit(size_t(from), size_t(count), f);
    }
    // Places the entries still waiting for their order; whatever needs more of
    // the order than the first screen does it too.
    void settle() const;

    // Sorts now by column (0 the text, n SubItems(n); others are empty), and from
    // then on keeps adds and edits of that column in order, until stopSorting.
    void sortBy(int column, bool descending);
    void stopSorting();
    bool sorting() const { return sortColumn_ >= 0; }

private:
    const QString& columnText(const Entry& e, int column) const;
    bool less(const KeyPrefix& keyA, uint32_t a, const KeyPrefix& keyB, uint32_t b) const;
    bool lessBeyondPrefixes(const KeyPrefix& keyA, uint32_t a, uint32_t b, bool settled) const;
    KeyPrefix setKey(uint32_t slot, const QString& text);
    void insertSorted(uint32_t slot, const KeyPrefix& key);
    void touch(Entry& e) { e.version = ++versions_; }
    void wait(uint32_t slot, const KeyPrefix& key);
    // Whether the places before end can be read from shown_ without settling.
    bool fromShown(size_t end) const { return !waiting_.empty() && end <= shown_.size(); }

    // Sorted adds to an empty list wait unplaced, with the least kShown of them
    // kept in order for the screen. A folder's fill then costs one sort when it
    // ends, not a tree insert per entry that waits on memory in a large list.
    static constexpr size_t kShown = 1024;

    std::vector<Entry> entries_;
    mutable OrderedSlots order_;
    mutable std::vector<OrderedSlots::Item> waiting_;  // by slot: every entry, while any waits
    mutable std::vector<uint32_t> shown_;              // the first slots of the order, while any waits
    int sortColumn_ = -1;
    bool descending_ = false;
    uint32_t versions_ = 0;  // never reset, so a version is unique across clears
};

}  // namespace qm

// The keyed list every collection class of the model is built on: VB's
// Collection, kept once.
//
// Items are shared objects (the list stores the object it is given, never a
// copy). Each entry may carry a text key; keys compare without regard to
// case. Positions count from 1. An entry is reached by key or by position,
// and the two are different questions: Item("7") is the entry under the key
// "7", Item(7) the seventh entry. IndexKey carries either, as VB's
// vntIndexKey Variant does.
//
// Errors are the ones VB's Collection raises: a key already in use is 457,
// an unknown key or a position outside 1..Count is 5. Item() answers an
// empty reference instead, which is what most of the model's lists give;
// ItemOrRaise() is for the lists that let the error reach their caller.
#pragma once

#include "platform/Error.h"
#include "platform/TextCase.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kaldu::model {

// A key text or a position from 1.
class IndexKey {
public:
    IndexKey(int position) : byPosition_(true), position_(position) {}
    IndexKey(long position) : byPosition_(true), position_(static_cast<std::int64_t>(position)) {}
    IndexKey(long long position) : byPosition_(true), position_(position) {}
    IndexKey(unsigned position) : byPosition_(true), position_(position) {}
    IndexKey(unsigned long position) : byPosition_(true), position_(static_cast<std::int64_t>(position)) {}
    IndexKey(const char* key) : key_(key) {}
    IndexKey(std::string key) : key_(std::move(key)) {}
    IndexKey(std::string_view key) : key_(key) {}

    bool byPosition() const noexcept { return byPosition_; }
    std::int64_t position() const noexcept { return position_; }
    const std::string& key() const noexcept { return key_; }

private:
    bool byPosition_ = false;
    std::int64_t position_ = 0;
    std::string key_;
};

template <class T> class KeyedList {
public:
    using Pointer = std::shared_ptr<T>;

    struct Entry {
        Pointer item;
        std::string key;  // as given; empty with hasKey false for a keyless entry
        bool hasKey = false;
    };

    // Walks the items (not the entries) in list order.
    class const_iterator {
    public:
        using Base = typename std::vector<Entry>::const_iterator;
        using value_type = Pointer;
        using reference = const Pointer&;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;
        const_iterator() = default;
        explicit const_iterator(Base it) : it_(it) {}
        reference operator*() const { return it_->item; }
        const Pointer* operator->() const { return &it_->item; }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++it_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return it_ == o.it_; }
        bool operator!=(const const_iterator& o) const { return it_ != o.it_; }

    private:
        Base it_;
    };

    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(entries_.size()); }
    bool empty() const noexcept { return entries_.empty(); }

    // The item under the key or at the position, or an empty reference.
    Pointer Item(const IndexKey& indexKey) const {
        if (!indexKey.byPosition()) {
            const auto it = keys_.find(platform::asciiLower(indexKey.key()));
            return it == keys_.end() ? Pointer{} : it->second;
        }
        const std::size_t at = find(indexKey);
        return at == npos ? Pointer{} : entries_[at].item;
    }

    // The item under the key or at the position; error 5 when none.
    Pointer ItemOrRaise(const IndexKey& indexKey) const {
        const std::size_t at = find(indexKey);
        if (at == npos)
            raiseNotListed(indexKey);
        return entries_[at].item;
    }

    // Position from 1 of the entry, 0 when not listed.
    std::int32_t PositionOf(const IndexKey& indexKey) const {
        const std::size_t at = find(indexKey);
        return at == npos ? 0 : static_cast<std::int32_t>(at + 1);
    }

    bool Contains(std::string_view key) const { return keys_.count(platform::asciiLower(key)) != 0; }

    // The key of the entry at a position (1..Count); error 5 outside.
    const std::string& KeyAt(std::int32_t position) const {
        const std::size_t at = find(IndexKey(position));
        if (at == npos)
            raiseNotListed(IndexKey(position));
        return entries_[at].key;
    }

    // Appends under a key; 457 when the key is already listed (nothing changes).
    void Add(Pointer item, std::string_view key) { insertAt(entries_.size(), std::move(item), key, true); }
    // Appends without a key: the entry is reached by position only.
    void Add(Pointer item) { insertAt(entries_.size(), std::move(item), {}, false); }

    // Inserts before the entry at `before` (1..Count); 5 outside, 457 for a
    // key already listed. Nothing changes on either error.
    void Insert(std::int32_t before, Pointer item, std::string_view key) {
        if (before < 1 || before > Count())
            throw Error(errnum::InvalidProcedureCall, "Invalid procedure call or argument: position " +
                                                          std::to_string(before) + " is not in the list");
        insertAt(static_cast<std::size_t>(before - 1), std::move(item), key, true);
    }

    // Takes the entry out of the list; 5 when not listed.
    void Remove(const IndexKey& indexKey) {
        const std::size_t at = find(indexKey);
        if (at == npos)
            raiseNotListed(indexKey);
        if (entries_[at].hasKey)
            keys_.erase(platform::asciiLower(entries_[at].key));
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    }

    void Clear() noexcept {
        entries_.clear();
        keys_.clear();
    }

    // A snapshot of the items in list order, safe to walk while the list
    // changes (a caller that removes entries as it goes).
    std::vector<Pointer> NewEnum() const {
        std::vector<Pointer> items;
        items.reserve(entries_.size());
        for (const Entry& e : entries_)
            items.push_back(e.item);
        return items;
    }

    const_iterator begin() const { return const_iterator(entries_.begin()); }
    const_iterator end() const { return const_iterator(entries_.end()); }
    const std::vector<Entry>& entries() const noexcept { return entries_; }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t find(const IndexKey& indexKey) const {
        if (indexKey.byPosition()) {
            const std::int64_t p = indexKey.position();
            if (p < 1 || p > static_cast<std::int64_t>(entries_.size()))
                return npos;
            return static_cast<std::size_t>(p - 1);
        }
        if (keys_.count(platform::asciiLower(indexKey.key())) == 0)
            return npos;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].hasKey && platform::equalsNoCase(entries_[i].key, indexKey.key()))
                return i;
        return npos;
    }

    void insertAt(std::size_t at, Pointer item, std::string_view key, bool hasKey) {
        if (hasKey) {
            std::string folded = platform::asciiLower(key);
            if (keys_.count(folded) != 0)
                throw Error(errnum::KeyAlreadyAssociated,
                            "This key is already associated with an element of this collection: \"" +
                                std::string(key) + "\"");
            keys_.emplace(std::move(folded), item);
        }
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at),
                        Entry{std::move(item), std::string(key), hasKey});
    }

    [[noreturn]] static void raiseNotListed(const IndexKey& indexKey) {
        if (indexKey.byPosition())
            throw Error(errnum::InvalidProcedureCall, "Invalid procedure call or argument: position " +
                                                          std::to_string(indexKey.position()) +
                                                          " is not in the list");
        throw Error(errnum::InvalidProcedureCall,
                    "Invalid procedure call or argument: key \"" + indexKey.key() + "\" is not in the list");
    }

    std::vector<Entry> entries_;
    // Folded key -> its item: the duplicate test and the look-up by key
    // without a walk of the entries.
    std::map<std::string, Pointer> keys_;
};

}  // namespace kaldu::model

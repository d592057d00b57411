#pragma once
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

// A table's rows by key, walked in the order the table first named them; a key stored again keeps
// its place and takes the new value. Lookups are one hash read.
template <typename K, typename V>
class TableMap {
public:
    using Item = std::pair<K, V>;

    V& Put(const K& key, V value) {
        auto [it, added] = index_.try_emplace(key, items_.size());
        if (added) return items_.emplace_back(key, std::move(value)).second;
        return items_[it->second].second = std::move(value);
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    bool Contains(const K& key) const { return index_.count(key) != 0; }
    void clear() {
        items_.clear();
        index_.clear();
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<Item> items_;
    std::unordered_map<K, std::size_t> index_;
};

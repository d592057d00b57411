#pragma once
#include <memory>
#include <type_traits>
#include <vector>

#include "game/core/events/Event.h"
#include "game/ui/binding/Context.h"

namespace Weft {

using ItemInsertDelegate = Callback<int, Context*>;
using ItemRemoveDelegate = Callback<int>;
using ItemsClearDelegate = Callback<>;
using ItemsReorderDelegate = Callback<int, int>;
using CenterItemDelegate = Callback<int, float>;

// An observable list of item view models; itself a view model. Inserts, removals and clears raise
// their event before the list changes (handlers see the old contents and count); a move raises
// its event after.
template <>
class Collection<void> : public Context {
public:
    Event<int, Context*> OnItemInsert;
    Event<int> OnItemRemove;
    Event<> OnItemsClear;
    Event<int, int> OnItemsReorder;
    Event<int, float> OnCenterItem;

    int ItemsCount = 0;

    Collection<>* AsCollection() override { return this; }

    virtual Context* GetBaseItem(int index) const = 0;
    virtual void MoveItem(int from, int to) = 0;
    virtual void Remove(int index) = 0;
    virtual void Center(int index, float delay) = 0;
    virtual std::vector<Context*> BaseItems() const = 0;

protected:
    void InvokeOnItemInsert(int position, Context* item) { OnItemInsert.Invoke(position, item); }
    void InvokeOnItemRemove(int position) { OnItemRemove.Invoke(position); }
    void InvokeOnItemsClear() { OnItemsClear.Invoke(); }
    void InvokeOnItemsReorder(int from, int to) { OnItemsReorder.Invoke(from, to); }
    void InvokeOnCenterItem(int position, float delay) { OnCenterItem.Invoke(position, delay); }
};

// A collection of T; the items are shared with whoever made them.
template <typename T>
class Collection : public Collection<void> {
    static_assert(std::is_base_of_v<Context, T>, "items are view models");

public:
    using Item = std::shared_ptr<T>;

    // `autoSelete` has no effect; kept for the callers that pass it.
    explicit Collection(bool autoSelete = false) { (void)autoSelete; }

    int Count() const { return ItemsCount; }
    const std::vector<Item>& Items() const { return _items; }
    std::vector<Context*> BaseItems() const override {
        std::vector<Context*> out;
        out.reserve(_items.size());
        for (const Item& i : _items) out.push_back(i.get());
        return out;
    }

    T* GetItem(int index) const {
        return InRange(index) ? _items[static_cast<size_t>(index)].get() : nullptr;
    }
    Context* GetBaseItem(int index) const override { return GetItem(index); }

    void Add(Item item) { Insert(ItemsCount, std::move(item)); }

    // A position outside 0..count-1 appends.
    void Insert(int position, Item item) {
        if (!InRange(position)) position = ItemsCount;
        InvokeOnItemInsert(position, item.get());
        _items.insert(_items.begin() + position, std::move(item));
        ItemsCount = static_cast<int>(_items.size());
    }

    void Remove(int index) override {
        if (!InRange(index)) return;
        InvokeOnItemRemove(index);
        _items.erase(_items.begin() + index);
        ItemsCount = static_cast<int>(_items.size());
    }

    // The first element that is this very object (an equal other object is not it).
    void Remove(const T* item) {
        for (size_t i = 0; i < _items.size(); ++i)
            if (_items[i].get() == item) {
                Remove(static_cast<int>(i));
                return;
            }
    }

    void Clear() {
        InvokeOnItemsClear();
        _items.clear();
        ItemsCount = 0;
    }

    // `to` indexes the list after the item left `from`.
    void MoveItem(int from, int to) override {
        if (!InRange(from) || !InRange(to) || from == to) return;
        Item moved = std::move(_items[static_cast<size_t>(from)]);
        _items.erase(_items.begin() + from);
        _items.insert(_items.begin() + to, std::move(moved));
        ItemsCount = static_cast<int>(_items.size());
        InvokeOnItemsReorder(from, to);
    }

    void Center(int index, float delay) override {
        if (InRange(index)) InvokeOnCenterItem(index, delay);
    }

private:
    bool InRange(int i) const { return i >= 0 && i < ItemsCount; }
    std::vector<Item> _items;
};

}  // namespace Weft

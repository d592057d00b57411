#pragma once
#include <memory>
#include <vector>

#include "game/core/base/Callback.h"

namespace detail {

// An ordered list of handlers of one kind, treated as a value: adding or removing builds a new
// list, so whoever walks the old one (a broadcast in progress) sees it unchanged.
struct CallbackListBase {
    virtual ~CallbackListBase() = default;
};

template <typename... Args>
struct CallbackList : CallbackListBase {
    std::vector<Callback<Args...>> handlers;

    using Ptr = std::shared_ptr<const CallbackList>;

    static Ptr Appended(const CallbackList* old, const Callback<Args...>& h) {
        auto next = std::make_shared<CallbackList>();
        if (old) next->handlers = old->handlers;
        next->handlers.push_back(h);
        return next;
    }

    // Without the last occurrence of h; `found` tells whether there was one. Null when nothing is
    // left.
    static Ptr Removed(const Ptr& old, const Callback<Args...>& h, bool& found) {
        found = false;
        if (!old) return old;
        auto& v = old->handlers;
        for (size_t i = v.size(); i-- > 0;) {
            if (!(v[i] == h)) continue;
            found = true;
            if (v.size() == 1) return nullptr;
            auto next = std::make_shared<CallbackList>();
            next->handlers.reserve(v.size() - 1);
            next->handlers.insert(next->handlers.end(), v.begin(),
                                  v.begin() + static_cast<std::ptrdiff_t>(i));
            next->handlers.insert(next->handlers.end(), v.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                  v.end());
            return next;
        }
        return old;
    }
};

}  // namespace detail

// A multicast callback list: handlers run in the order added, the same handler may stand in it
// more than once (and then runs as often), and a removal takes out its most recent occurrence.
// Handlers added or removed while the event is being raised take effect from the next raise.
template <typename... Args>
class Event {
public:
    void Add(const Callback<Args...>& handler) {
        if (!handler) return;
        list_ = detail::CallbackList<Args...>::Appended(list_.get(), handler);
    }
    void Remove(const Callback<Args...>& handler) {
        if (!handler) return;
        bool found = false;
        list_ = detail::CallbackList<Args...>::Removed(list_, handler, found);
    }
    Event& operator+=(const Callback<Args...>& handler) {
        Add(handler);
        return *this;
    }
    Event& operator-=(const Callback<Args...>& handler) {
        Remove(handler);
        return *this;
    }

    // Calls every handler; an exception from one stops the rest and reaches the caller.
    void Invoke(const std::remove_cvref_t<Args>&... args) const {
        auto keep = list_;
        if (!keep) return;
        for (const auto& h : keep->handlers) h(args...);
    }
    void operator()(const std::remove_cvref_t<Args>&... args) const { Invoke(args...); }

    bool Empty() const { return !list_; }
    int Count() const { return list_ ? static_cast<int>(list_->handlers.size()) : 0; }
    void Clear() { list_.reset(); }

private:
    typename detail::CallbackList<Args...>::Ptr list_;
};

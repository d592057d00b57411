#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/core/base/Callback.h"
#include "game/core/events/Event.h"
#include "game/core/events/EventName.h"

// The event bus: events named by text, each with one fixed list of typed arguments. Delivery is
// immediate; every handler has run when Broadcast returns. Main thread only.
enum class MessengerMode { DONT_REQUIRE_LISTENER = 0, REQUIRE_LISTENER = 1 };

// The one table shared by every front, and the checks they all run.
class MessengerInternal {
public:
    class ListenerException : public std::runtime_error {
    public:
        explicit ListenerException(const std::string& msg) : std::runtime_error(msg) {}
    };
    class BroadcastException : public std::runtime_error {
    public:
        explicit BroadcastException(const std::string& msg) : std::runtime_error(msg) {}
    };

    static constexpr MessengerMode DEFAULT_MODE = MessengerMode::DONT_REQUIRE_LISTENER;

    // An event's combined handler. An entry may hold no handler (see OnListenerAdding); while it
    // holds some, they are all of `kind`.
    struct Entry {
        const CallbackKind* kind = nullptr;
        std::shared_ptr<const detail::CallbackListBase> handlers;
        bool Empty() const { return !handlers; }
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using EventTable = std::unordered_map<std::string, Entry, NameHash, std::equal_to<>>;

    static const EventTable& eventTable() { return Table(); }

    // Creates the entry when missing; throws ListenerException on a kind mismatch.
    static void OnListenerAdding(std::string_view eventType, const CallbackBase& listenerBeingAdded);
    // Throws ListenerException when there is no entry, no handler or a kind mismatch.
    static void OnListenerRemoving(std::string_view eventType, const CallbackBase& listenerBeingRemoved);
    // Drops the entry once it holds no handler.
    static void OnListenerRemoved(std::string_view eventType);
    // Throws BroadcastException when the mode requires a listener and there is no entry.
    static void OnBroadcasting(std::string_view eventType, MessengerMode mode);
    static BroadcastException CreateBroadcastSignatureException(std::string_view eventType);

private:
    template <typename...>
    friend class Messenger;
    static EventTable& Table();
};

// One front per argument list: Messenger<> for events without argument, Messenger<T>,
// Messenger<T, U>, ... up to five arguments, and seven. All of them share the one table.
template <typename... Args>
class Messenger {
    static constexpr size_t kArity = sizeof...(Args);
    static_assert(kArity <= 5 || kArity == 7, "the event bus has fronts for 0 to 5 and for 7 arguments");

public:
    using Handler = Callback<Args...>;

    static void AddListener(std::string_view eventType, const Handler& handler) {
        MessengerInternal::OnListenerAdding(eventType, handler);
        auto& entry = Table().find(eventType)->second;
        if (!handler) return;  // an absent handler leaves the entry as it is
        entry.handlers = List::Appended(Current(entry), handler);
        entry.kind = &Handler::StaticKind();
    }

    static void RemoveListener(std::string_view eventType, const Handler& handler) {
        MessengerInternal::OnListenerRemoving(eventType, handler);
        auto& entry = Table().find(eventType)->second;
        if (handler) {
            bool found = false;
            auto current = std::static_pointer_cast<const List>(entry.handlers);
            auto next = List::Removed(current, handler, found);
            if (found) {
                entry.handlers = next;
                if (!next) entry.kind = nullptr;
            }
        }
        MessengerInternal::OnListenerRemoved(eventType);
    }

    static void Broadcast(std::string_view eventType, const std::remove_cvref_t<Args>&... args) {
        Broadcast(eventType, args..., MessengerInternal::DEFAULT_MODE);
    }

    // The typed names: only an event of this argument list is accepted.
    static void AddListener(EventName<Args...> event, const Handler& handler) {
        AddListener(event.name, handler);
    }
    static void RemoveListener(EventName<Args...> event, const Handler& handler) {
        RemoveListener(event.name, handler);
    }
    static void Broadcast(EventName<Args...> event, const std::remove_cvref_t<Args>&... args) {
        Broadcast(event.name, args..., MessengerInternal::DEFAULT_MODE);
    }

    static void Broadcast(std::string_view eventType, const std::remove_cvref_t<Args>&... args,
                          MessengerMode mode) {
        MessengerInternal::OnBroadcasting(eventType, mode);
        auto& table = Table();
        auto it = table.find(eventType);
        if (it == table.end()) return;
        const auto& entry = it->second;
        if (entry.Empty() || entry.kind != &Handler::StaticKind())
            throw MessengerInternal::CreateBroadcastSignatureException(eventType);
        // Hold the list as it stands: handlers that add or remove change the table, not this walk.
        std::shared_ptr<const detail::CallbackListBase> keep = entry.handlers;
        for (const auto& h : static_cast<const List&>(*keep).handlers) h(args...);
    }

private:
    using List = detail::CallbackList<Args...>;

    static MessengerInternal::EventTable& Table() { return MessengerInternal::Table(); }
    static const List* Current(const MessengerInternal::Entry& e) {
        return static_cast<const List*>(e.handlers.get());
    }
};

/*
 * Holds the event table behind the Messenger fronts and the checks they run around each change or
 * broadcast. A front calls OnListenerAdding or OnListenerRemoving before it touches an entry's
 * handlers, and OnListenerRemoved at the end of a removal. The checks throw before a handler list
 * changes, so a refused call leaves the listeners as they were.
 */
#include "game/core/events/Messenger.h"

#include "engine/scene/PerWorld.h"

// The game never clears the table; it lives as long as the World.
MessengerInternal::EventTable& MessengerInternal::Table() {
    static engine::PerWorld<EventTable> table;
    return *table;
}

void MessengerInternal::OnListenerAdding(std::string_view eventType, const CallbackBase& listenerBeingAdded) {
    auto& table = Table();
    auto it = table.find(eventType);
    // The entry is made before the kind check because AddListener looks it up afterwards without
    // testing for a missing one. Adding an absent handler to a new event therefore leaves an empty
    // entry.
    if (it == table.end()) it = table.emplace(std::string(eventType), Entry{}).first;
    const Entry& e = it->second;
    // Kinds are compared by address, not by name. An empty entry accepts a handler of any kind.
    if (!e.Empty() && e.kind != &listenerBeingAdded.Kind()) {
        throw ListenerException("Attempting to add listener with inconsistent signature for event type " +
                                std::string(eventType) + ". Current listeners have type " +
                                std::string(e.kind->name) + " and listener being added has type " +
                                std::string(listenerBeingAdded.Kind().name));
    }
}

// Once all three checks pass, the entry exists and holds handlers of this kind. RemoveListener
// relies on that for its unchecked lookup and its cast to the typed list.
void MessengerInternal::OnListenerRemoving(std::string_view eventType,
                                           const CallbackBase& listenerBeingRemoved) {
    auto& table = Table();
    auto it = table.find(eventType);
    if (it == table.end()) {
        throw ListenerException("Attempting to remove listener for type " + std::string(eventType) +
                                " but Messenger doesn't know about this event type.");
    }
    const Entry& e = it->second;
    if (e.Empty()) {
        throw ListenerException("Attempting to remove listener with for event type " +
                                std::string(eventType) + " but current listener is null.");
    }
    if (e.kind != &listenerBeingRemoved.Kind()) {
        throw ListenerException("Attempting to remove listener with inconsistent signature for event type " +
                                std::string(eventType) + ". Current listeners have type " +
                                std::string(e.kind->name) + " and listener being removed has type " +
                                std::string(listenerBeingRemoved.Kind().name));
    }
}

// Must run last in RemoveListener, since erasing destroys the entry that the front holds by
// reference.
void MessengerInternal::OnListenerRemoved(std::string_view eventType) {
    auto& table = Table();
    auto it = table.find(eventType);
    if (it != table.end() && it->second.Empty()) table.erase(it);
}

void MessengerInternal::OnBroadcasting(std::string_view eventType, MessengerMode mode) {
    if (mode == MessengerMode::REQUIRE_LISTENER && !Table().contains(eventType))
        throw BroadcastException("Broadcasting message " + std::string(eventType) +
                                 " but no listener found.");
}

MessengerInternal::BroadcastException MessengerInternal::CreateBroadcastSignatureException(
    std::string_view eventType) {
    return BroadcastException("Broadcasting message " + std::string(eventType) +
                              " but listeners have a different signature than the broadcaster.");
}

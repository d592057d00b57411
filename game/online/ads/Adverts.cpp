/*
 * Handler lists are immutable once published: a change copies the current list, edits the copy and
 * swaps it in atomically, while raising walks the list it loaded.
 */
#include "game/online/ads/Adverts.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/core/singletons/FirstInstance.h"

SK_REGISTER(VideoAd) {}
SK_REGISTER(PointsWall) {}
SK_REGISTER(PopAd) {}
SK_REGISTER(PluginMgrFog) {}
SK_REGISTER(UmengManager) {}

template <typename Change>
void AdAvailabilityEvent::Replace(Change change) {
    std::shared_ptr<const List> seen = handlers_.load();
    while (true) {
        auto next = std::make_shared<List>(*seen);
        change(*next);
        // A failed exchange reloads `seen` with the current list, and the loop applies the change
        // to a fresh copy. The change may therefore run more than once and must touch only the
        // list it is given.
        if (handlers_.compare_exchange_weak(seen, std::shared_ptr<const List>(std::move(next)))) return;
    }
}

void AdAvailabilityEvent::add(const Handler& handler) {
    if (!handler) return;
    Replace([&handler](List& list) { list.push_back(handler); });
}

void AdAvailabilityEvent::remove(const Handler& handler) {
    Replace([&handler](List& list) {
        // The last subscription of that handler goes, as a delegate's removal does.
        auto it = std::find(list.rbegin(), list.rend(), handler);
        // A reverse iterator's base lies one past its element, hence the step: removing A from [A,
        // B, A] leaves [A, B].
        if (it != list.rend()) list.erase(std::next(it).base());
    });
}

size_t AdAvailabilityEvent::count() const {
    return handlers_.load()->size();
}

void AdAvailabilityEvent::raise() const {
    // Holding this list keeps it alive and unchanged, so a handler may unsubscribe during the
    // loop; the change shows at the next raise.
    const std::shared_ptr<const List> now = handlers_.load();
    for (const Handler& handler : *now) handler();
}

void PluginMgrFog::Awake() {
    if (!ClaimFirstInstance(inst, this, DuplicateGoes::Object)) return;
    engine::World::DontDestroyOnLoad(gameObject());
}

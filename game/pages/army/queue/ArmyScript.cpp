/*
 * Registers the Lua calls through which a script reads the deploy page: a snapshot of queues, page
 * and slots, the requested language, and the screen point of a named object. The snapshot is put
 * together afresh on each call, and a part is added only when its source exists, so a script has
 * to test for a key before using it. Slot entries pair what a slot holds with the point at which
 * to press it.
 */
#include "game/pages/army/queue/ArmyScript.h"

#include <cstdlib>

#include "engine/gui/UIRoot.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/core/base/Json.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/pages/army/deploy/DeployPage.h"
#include "game/pages/army/queue/QueuePage.h"
#include "game/pages/army/queue/SlotController.h"

namespace {
// Hidden slots too: a script reads every slot of a row.
Json ScreenPoint(const engine::Transform* t) {
    // The transform is used without a null test, so callers must pass one that exists.
    const engine::Vector2 screen = engine::UICamera::ScreenPointOf(t->position());
    return Json{{"x", screen.x}, {"y", screen.y}};
}

// The slots of one row grid in slot order: the code of the icon each holds ("" for none).
Json Slots(const engine::Transform* row) {
    Json slots = Json::array();
    // A missing row gives an empty array rather than null, so a script can loop over it either
    // way.
    if (!row) return slots;
    for (const engine::Transform* child : row->children()) {
        const auto* slot = child->gameObject()->GetComponent<SlotController>();
        // Skipped children leave no gap: if the second of three is inactive, the third becomes the
        // second entry. Array places therefore need not match child places.
        if (!slot || !child->gameObject()->activeSelf()) continue;
        Json s = ScreenPoint(child);
        // The code is read from the name of the icon's object, so renaming that object changes
        // what scripts see.
        s["code"] = slot->TransIcon ? slot->TransIcon->gameObject()->name() : "";
        s["locked"] = slot->IsLocked();
        s["own"] = slot->childName;
        slots.push_back(std::move(s));
    }
    return slots;
}
}  // namespace

void ArmyScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("army.State", [] {
        Json state = Json::object();
        // Without a profile the "queues" key is absent, which differs from queues that are present
        // but empty.
        if (LocalUserProfile::Exist()) {
            const LocalUserProfile* local = LocalUserProfile::inst();
            state["queues"] = Json{{"army", local->ConfArmyList()},
                                   {"weapon", local->ConfWeaponList()},
                                   {"prop", local->ConfPropList()}};
        }
        if (DeployPage* page = DeployPage::Instance()) {
            // False means the page exists but is hidden; with no page the key is missing.
            state["shown"] = page->gameObject()->activeInHierarchy();
            state["tab"] = DeployPage::GetCurTabname();
            state["gold"] = page->Gold();
            state["tipQueue"] = page->tipqueueVisible();
            state["tipUpgrade"] = page->tipupgradeVisible();
        }
        // "out", "total" and "hints" appear together, and only while the queue tab is active in
        // the hierarchy.
        if (QueuePage* queue = QueuePage::Instance(); queue && queue->gameObject()->activeInHierarchy()) {
            const engine::Transform* out = queue->outQueueFather.get();
            auto row = [out](const char* name) { return out ? out->Find(name) : nullptr; };
            state["out"] = Json{{"army", Slots(row("ArmyOut"))},
                                {"weapon", Slots(row("SuperOut"))},
                                {"prop", Slots(row("PropOut"))}};
            state["total"] = Json{{"army", Slots(queue->totalArmyGrid.get())},
                                  {"weapon", Slots(queue->totalWeaponGrid.get())},
                                  {"prop", Slots(queue->totalPropGrid.get())}};
            state["hints"] = Json{{"army", queue->armytipText()},
                                  {"weapon", queue->weapontipText()},
                                  {"prop", queue->proptipText()}};
        }
        return state;
    });
    // The language a picture run asks for (SK_SHOT_LANGUAGE), nil when none.
    host.RegisterFunction("army.ShotLanguage", [] {
        const char* name = std::getenv("SK_SHOT_LANGUAGE");
        // An empty variable counts the same as an unset one.
        return name && *name ? Json(name) : Json();
    });
    // The screen point of an active object's centre, by name or path; nil when there is none.
    host.RegisterFunction("army.Screen", [](const std::string& path) {
        engine::SceneObject* o = engine::World::Current().Find(path);
        // A hidden object gives the same nil as a missing one, so a script can poll until the
        // object shows.
        return o && o->activeInHierarchy() ? ScreenPoint(o->transform()) : Json();
    });
}

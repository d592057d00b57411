/*
 * Lets Lua scripts add the minimap and read what it currently shows. Adding goes through the same
 * deferred step as the message displays, with a scene search as the presence check. Reading
 * searches the scene anew on each call and turns the indicators, frame and tower bars into JSON,
 * or gives null when there is no minimap.
 */
#include "game/battle/hud/minimap/MinimapScript.h"

#include "engine/gui/UIControls.h"
#include "engine/gui/UISprite.h"
#include "engine/gui/UIWidget.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/battle/hud/messages/MessagesScript.h"
#include "game/battle/hud/minimap/UIMinimap.h"
#include "game/core/base/Json.h"

namespace {

UIMinimap* Find() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->FindObjectOfType<UIMinimap>() : nullptr;
}

Json Bar(const engine::Ref<engine::UIProgressBar>& bar) {
    if (!bar) return nullptr;
    return Json{{"shown", bar->gameObject()->activeInHierarchy()},
                {"value", bar->value()},
                {"x", bar->transform()->localPosition().x}};
}

}  // namespace

void MinimapScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("hud.AddMinimap", [] {
        MessagesScript::AddScreenPartSoon("Prefab/GUI/Battlefield/Minimap", [] { return Find() != nullptr; });
    });
    host.RegisterFunction("hud.Minimap", [] {
        const UIMinimap* map = Find();
        if (!map) return Json(nullptr);
        Json shown = Json::array();
        for (const MinimapIndicateItem& item : map->indicateItems) {
            // Indicators are pooled, so hidden ones left from earlier refreshes are passed over.
            if (!item.obj || !item.obj->activeInHierarchy()) continue;
            const engine::Color c = item.sprite ? item.sprite->color() : engine::Color{};
            // The side is worked back from the colour that UIMinimap::ColorOf chose: blue is 1,
            // red is -1 and the rest 0. A unit whose direction is 2 is drawn red and so reads as
            // -1 here.
            shown.push_back({{"type", item.obj->name()},
                             {"x", item.obj->transform()->localPosition().x},
                             {"side", c == UIMinimap::Color_Blue  ? 1
                                      : c == UIMinimap::Color_Red ? -1
                                                                  : 0}});
        }
        // The width comes from the widget on the frame's object and is 0 if either is absent.
        const engine::UIWidget* frame =
            map->frameTrans ? map->frameTrans->gameObject()->GetComponent<engine::UIWidget>() : nullptr;
        return Json{{"started", map->isStarted},
                    {"frameX", map->frameTrans ? map->frameTrans->localPosition().x : 0.0f},
                    {"frameWidth", frame ? frame->width() : 0},
                    {"left", map->leftEdgeLocalPosX},
                    {"right", map->rightEdgeLocalPosX},
                    {"indicators", shown},
                    {"towerA", Bar(map->towerBarA)},
                    {"towerB", Bar(map->towerBarB)}};
    });
}

#include "game/battle/hud/panel/HudScript.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UIRoot.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/script/LuaHost.h"
#include "game/battle/hud/panel/BattleUIPanel.h"
#include "game/battle/hud/panel/HudEvents.h"
#include "game/battle/hud/panel/UIBuildItem.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/events/Messenger.h"
#include "game/core/text/StringExtensions.h"
#include "game/data/records/LocalUserProfile.h"

namespace {
engine::PerWorld<std::map<std::string, int>> heard;

BattleUIPanel& RunningHud() {
    BattleUIPanel* hud = BattleUIPanel::Inst();
    if (!hud) throw std::runtime_error("no battle HUD in the scene");
    return *hud;
}
std::string Text(const engine::Ref<engine::UILabel>& label) {
    return label ? label->text() : std::string();
}
}  // namespace

void HudScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("hud.Visible", [] {
        BattleUIPanel* hud = BattleUIPanel::Inst();
        return hud && hud->gameObject()->activeInHierarchy();
    });
    // Each item in bar order: its code, the screen point of its centre (pixels from the lower left),
    // whether the energy pays for it and whether it is selected.
    host.RegisterFunction("hud.Items", [] {
        BattleUIPanel& hud = RunningHud();
        Json items = Json::array();
        if (!hud.buildItemsGrid) return items;
        for (Hud::UIBuildItem* item :
             hud.buildItemsGrid->gameObject()->GetComponentsInChildren<Hud::UIBuildItem>()) {
            const engine::Vector2 screen = engine::UICamera::ScreenPointOf(item->transform()->position());
            items.push_back({{"code", item->itemCode()},
                             {"x", screen.x},
                             {"y", screen.y},
                             {"payable", item->IsPowerEnough()},
                             {"selected", item->tapState == 1}});
        }
        return items;
    });
    host.RegisterFunction("hud.Labels", [] {
        BattleUIPanel& hud = RunningHud();
        return Json{{"energy", Text(hud.label_energy)},
                    {"time", Text(hud.label_timeVal)},
                    {"timeHint", Text(hud.label_timeHint)},
                    {"info", Text(hud.infoLabel)},
                    {"infoDesc", Text(hud.infoDescLabel)},
                    {"mode", Text(hud.modelLablel)},
                    {"aimTip", Text(hud.aimTip)},
                    {"dragging", hud.isDragging},
                    {"barTop", BattleUIPanel::LimitDragPosOnScreen().y}};
    });
    // Codes separated by commas; the profile keeps the unlocked ones.
    host.RegisterFunction("hud.SetLoadout", [](const std::string& army, const std::string& weapons) {
        LocalUserProfile& profile = *LocalUserProfile::inst();
        profile.ConfArmyList(StringExtensions::SplitCodes(army));
        profile.ConfWeaponList(StringExtensions::SplitCodes(weapons));
        return Json{{"army", profile.ConfArmyList()}, {"weapons", profile.ConfWeaponList()}};
    });
    // How many living units of the code the player's side has, to see what a deploy made.
    host.RegisterFunction("hud.PlayerUnits", [](const std::string& code) {
        int count = 0;
        if (BattlefieldUnitsMgr::Exist())
            for (const BaseBody* unit : BattlefieldUnitsMgr::inst()->GetAliveUnits(true))
                if (unit->UnitCode() == code) ++count;
        return count;
    });
    // What the training battle sends: deploy drags off (false) or on again.
    host.RegisterFunction("hud.SetFireEnable", [](bool enable) {
        Messenger<bool>::Broadcast(HudEvents::OnUpdateFireEnable, enable);
    });
    // Counts the broadcasts of an event without arguments from now on ("WarnEnergyNotEnough").
    host.RegisterFunction("hud.Listen", [](const std::string& event) {
        if (heard->emplace(event, 0).second)
            Messenger<>::AddListener(event, Callback<>([event] { ++(*heard)[event]; }));
    });
    host.RegisterFunction("hud.Heard", [](const std::string& event) {
        auto found = heard->find(event);
        return found == heard->end() ? 0 : found->second;
    });
    host.RegisterFunction("hud.SetBuildScheme", [](int scheme) { Hud::UIBuildItem::SetBuildScheme(scheme); });
}

/*
 * Sets up the battle data that the HUD tests share and records what the HUD sends out. SetUp lays
 * its own tables over those of the battle, loads them, and then hooks the messages and seams to
 * three records: energy values, a count of refusals and a list of calls as text. Tests use Energy,
 * Props and Item to bring about a state, act on the HUD, and compare the records.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "game/battle/hud/panel/HudEvents.h"
#include "game/battle/hud/panel/UIBuildItem.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/state/BattlefieldPowerMgr.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/UnitRecords.h"
#include "tests/game/battle/field/teams/TeamsFixture.h"

namespace hud_test {

// A battle of the teams fixture whose energy starts at 80 of 100 and does not grow, with unit costs
// of 50 and two cost-reducing props ("PN" for soldiers and vehicles, "PU" for super weapons), the
// HUD's outgoing calls and warnings recorded.
class HudFixture : public teams_test::TeamsFixture {
protected:
    void SetUp() override {
        TeamsFixture::SetUp();
        tables_test::Tables tables;
        // The two tables left out of the copy are pushed below with this fixture's own rows, so
        // that neither name goes in twice.
        for (const auto& t : battle_test::kBattleTables)
            if (t.first != "expData" && t.first != "propData") tables.push_back(t);
        tables.push_back({"levelCfgData", R"({"L": {"sc": "1", "mtLev": 2, "ftLv": 1}})"});
        tables.push_back({"expData", R"({"1": {"exp": 0, "eng": 100, "hp": 3000, "atk": 60}})"});
        tables.push_back({"etcData", R"({"InitEnergy": {"type": "int", "value": 80},
                                         "EngPerSec": {"type": "float", "value": 0}})"});
        tables.push_back(
            {"propData", R"({"PN": {"BuffType": "TrainNormalCostReduce", "BuffVal": 0.2, "Count": 1},
                                          "PU": {"BuffType": "TrainSuperCostReduce", "BuffVal": 0.2, "Count": 1}})"});
        std::string info = "{";
        // The JSON is joined by hand: `info` holds just the opening brace before the first code,
        // so a size above 1 means that a comma is due. The closing brace is added after the loop.
        for (const char* code : {"E1", "C1", "C2", "C3", "M1", "S1"})
            info += std::string(info.size() > 1 ? "," : "") + "\"" + code +
                    R"(": {"uLev": 1, "advPri": 0, "uCnd": 1, "train": 50, "ord": 1})";
        tables.push_back({"unitInfo", info + "}"});
        Repack(tables);
        UserProfile::inst().Exp(0);
        // The energy is read when the message arrives, so a price with a refund leaves two
        // entries, such as 30 and then 40.
        Messenger<>::AddListener(BattleEvents::PowerModified, Callback<>([this] {
                                     powerSeen.push_back(BattlefieldPowerMgr::inst()->CurrentPower());
                                 }));
        Messenger<>::AddListener(HudEvents::WarnEnergyNotEnough, Callback<>([this] { ++energyWarnings; }));
        HudSeams::ShowZones.Install([this](const std::string& code) { seams.push_back("zones " + code); });
        HudSeams::ClearZones.Install([this] { seams.push_back("clear"); });
        HudSeams::DisplayMsg.Install(
            [this](const std::string& text, engine::Color) { seams.push_back("msg " + text); });
        HudSeams::ShowWarnningTime.Install([this](const std::string& text, float sustain) {
            seams.push_back("warn " + text + " " + field_test::RecordingScreen::Num(sustain));
        });
        HudSeams::ShowCountTime.Install([this](int n, float sustain) {
            seams.push_back("count " + std::to_string(n) + " " + field_test::RecordingScreen::Num(sustain));
        });
        TakeErrors();
    }

    BattlefieldPowerMgr* Energy(float value) {
        BattlefieldPowerMgr* p = BattlefieldPowerMgr::inst();
        if (!p->IsInited()) p->Init();
        // ModifyPower takes a change and not a level, so going from 80 to 10 passes -70. The
        // record is cleared afterwards to keep this step out of it, which also drops earlier
        // entries: call Energy before the action under test.
        p->ModifyPower(value - p->CurrentPower());
        powerSeen.clear();
        return p;
    }

    // The player's active props (owned, so the queue keeps them), as the battle's start reads them.
    void Props(std::vector<std::string> codes) {
        // A code already owned is not added again, so cases in a loop can ask for the same prop
        // repeatedly.
        for (const std::string& code : codes)
            if (PropRecordMgr::inst().GetPropsCount(code) == 0) PropRecordMgr::inst().AddOneProp(code);
        // The list goes in before the effects are reset, since they follow from it. An empty list
        // takes away the props of an earlier case.
        LocalUserProfile::inst()->ConfPropList(codes);
        PropRecordMgr::inst().ResetPlayerActivePropsEffect();
    }

    // An item of the code with an outline and a mask, as the template gives them.
    Hud::UIBuildItem* Item(const std::string& code) {
        engine::SceneObject* o = world_->CreateObject(code);
        auto* item = o->AddComponent<Hud::UIBuildItem>();
        engine::SceneObject* outline = world_->CreateObject("Outline");
        outline->transform()->SetParent(o->transform(), false);
        item->sprite_outline = outline->AddComponent<engine::UISprite>();
        engine::SceneObject* mask = world_->CreateObject("Mask");
        mask->transform()->SetParent(o->transform(), false);
        item->mask = mask->AddComponent<engine::UISprite>();
        item->InitItem(code, 1, 0);
        return item;
    }

    std::vector<float> powerSeen;
    int energyWarnings = 0;
    // All seams write to this one list, so a test can check their order too, such as "clear"
    // before "zones E1".
    std::vector<std::string> seams;
};

}  // namespace hud_test

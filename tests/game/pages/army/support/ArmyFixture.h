/*
 * Gives army page tests a small, fixed set of game tables, a world to run frames in and a record
 * of the requests sent. SetUp opens the preference store, hooks the request sender, installs the
 * record readers and then loads the tables, so every test starts at 0 exp. A test then adds its
 * texts, makes objects from templates and steps time with Frames. What it caused to be sent is
 * read from the recorded list, in the order of sending.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/base/Json.h"
#include "game/data/records/PlayerRecordReaders.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/RequestFront.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/texts/LanguageManager.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace army_test {

// Four player levels (a second army and prop slot at 2, a second weapon slot at 3) and three unit
// levels: army E1 (level 1), E2 (1), E3 (2, early
// 400 gold), T1 (3, early 900); weapons M5 (1), S1 (1), S2 (3); E1, E3, S1 and M5 grow with the level.
inline const tables_test::Tables kArmyTables = {
    {"expData", R"({"1": {"exp": 0, "gd": 0, "hp": 1000, "atk": 50, "hp2": 500, "atk2": 20},
                    "2": {"exp": 100, "gd": 200, "hp": 1100, "atk": 55, "hp2": 550, "atk2": 22},
                    "3": {"exp": 300, "gd": 300, "hp": 1250, "atk": 60, "hp2": 600, "atk2": 25},
                    "4": {"exp": 600, "gd": 400, "hp": 1400, "atk": 66, "hp2": 650, "atk2": 28}})"},
    {"slotData", R"({"1": {"NormalLevel": 1, "SuperLevel": 1, "CardLevel": 1},
                     "2": {"NormalLevel": 2, "SuperLevel": 3, "CardLevel": 2}})"},
    {"unitInfo", R"({"E1": {"uLev": 1, "advPri": 0, "uCnd": 1, "train": 2, "ord": 1},
                     "E2": {"uLev": 1, "advPri": 0, "uCnd": 1, "train": 3, "ord": 2},
                     "E3": {"uLev": 2, "advPri": 400, "uCnd": 1, "train": 4, "ord": 3},
                     "T1": {"uLev": 3, "advPri": 900, "uCnd": 1, "train": 5, "ord": 4},
                     "M5": {"uLev": 1, "advPri": 0, "uCnd": 1, "train": 6, "ord": 10},
                     "S1": {"uLev": 1, "advPri": 0, "uCnd": 1, "train": 7, "ord": 11},
                     "S2": {"uLev": 3, "advPri": 800, "uCnd": 1, "train": 8, "ord": 12},
                     "M6": {"uLev": 3, "advPri": 900, "uCnd": 1, "train": 9, "ord": 5}})"},
    {"unitBasicAttr",
     R"({"attrOrd": "DpTm,AtkType,Atk,AtkCnt,DmgRng,AtkSpd,AtkRngMin,AtkRngMax,MovSpd,Hp,AtkSc4",
        "attr": {"E1": "1.5,1,10,1,0,1.5,0,240,90,100,0.5",
                 "E3": "2,1,30,1,0,0.5,100,500,60,80,0",
                 "T1": "3,3,40,1,60,0.5,0,400,50,400,1",
                 "M5": "0,1,200,4,80,0,0,0,0,0,0",
                 "C0": "0,3,0,1,0,1.5,0,0,0,0,0",
                 "C4": "0,3,0,1,0,2,0,0,0,0,0"}})"},
    {"unitAttrData", R"({"E1": {"Atk": "10,12,14"}, "E3": {"AtkRngMax": "500,520,540"},
                         "T1": {"Atk": "40,45,50"}, "S1": {"S1_E1": "1,2,3", "S1_E2": "1,2"}})"},
    {"unitUpgradeData", R"({"E1": {"cost": "0,100,200", "unlock": "1,2,3"},
                            "E2": {"cost": "0,50,60", "unlock": "1,1,1"},
                            "E3": {"cost": "0,150,250", "unlock": "2,2,3"},
                            "T1": {"cost": "0,300,400", "unlock": "3,3,3"},
                            "M5": {"cost": "0,120,220", "unlock": "1,2,3"},
                            "S1": {"cost": "0,120,220", "unlock": "1,2,3"},
                            "S2": {"cost": "0,120,220", "unlock": "3,3,3"}})"},
    {"unitUpgradeExpData", R"({"E1": "0,40,90", "E2": "0,10,20", "E3": "0,60,120"})"},
    {"unitAttrDisplayData", R"({"E1": "Hp,Atk*AtkSpd,MovSpd", "E2": "Hp", "M5": "Atk,AtkCnt",
                                "S1": "Hp", "S2": "Hp"})"},
};

// One recorded request. The sender's third argument, a bool, is not kept, so tests cannot check
// it.
struct Sent {
    std::string method;
    Json values;
};

// A World over the shipped content folder with the tables above, an open preference store, the
// requests the records send recorded, and the given language texts.
class ArmyFixture : public tables_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        // The base SetUp comes first because dir_ is used here. If the store does not open, the
        // assertion leaves SetUp and the steps below are skipped.
        ASSERT_TRUE(engine::Prefs::Open((dir_ / "prefs.db").string()));
        RequestFront::sender.Install([this](const std::string& m, const Json& v, bool) {
            sent.push_back({m, v});
        });
        PlayerRecordReaders::Install();
        Package(kArmyTables);
        // The tables must be packaged before this, or the managers would read their earlier
        // content. The exp is set after it, and 0 is level 1 in kArmyTables.
        ConfigReloadList::ReloadAll();
        UserProfile::inst().Exp(0);
    }
    void TearDown() override {
        // The store closes last, so it is still open for whatever the base teardown sets off.
        TablesTest::TearDown();
        engine::Prefs::Close();
    }
    // Over the shipped language's texts.
    void Texts(const std::string& json) {
        LanguageManager* texts = nullptr;
        {
            // The scope ends before LoadLanguage is called, so the manager's creation is complete
            // when the test's texts are laid over the existing ones.
            engine::World::CreationScope scope;
            texts = world_->CreateObject("Language")->AddComponent<LanguageManager>();
        }
        texts->LoadLanguage(json);
    }
    // One frame is a thirtieth of a second, so Frames(30) advances the world by about one second.
    // Tweens and delayed changes move on only through these calls.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Frame(1.0 / 30.0);
    }
    // Gives null when the template does not load, so callers should check before using the object.
    engine::SceneObject* Make(const std::string& templatePath) {
        auto t = engine::Resources::Load<engine::Template>(templatePath);
        return t ? engine::Instantiate(*t) : nullptr;
    }
    // Keeps the sending order and repeats, so a method sent twice appears twice.
    std::vector<std::string> Methods() const {
        std::vector<std::string> m;
        for (const auto& s : sent) m.push_back(s.method);
        return m;
    }
    // Grows over the whole test. Clear it before a step whose requests are to be counted alone.
    std::vector<Sent> sent;
};

}  // namespace army_test

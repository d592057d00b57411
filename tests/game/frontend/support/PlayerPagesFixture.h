#pragma once
#include <string>
#include <utility>

#include "engine/gui/UILabel.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/ui/pages/PageController.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace pages_test {

// The records' tables with three player levels of tower figures (the main tower's attack 100, 38,
// 47; the secondary's 25, 43, 46), two military ranks, the towers' base rows (C0: attack speed 0.5,
// range 500; C4: 0.7 and 2.5), over the shipped page templates, with the page controller answering
// the records' page requests as in the game.
inline tables_test::Tables PlayerTables(const std::string& basicAttr = R"({"attrOrd": "AtkSpd,AtkRngMax",
        "attr": {"C0": "0.5,500", "C4": "0.7,2.5", "E1": "1,100"}})") {
    tables_test::Tables tables;
    for (const auto& t : records_test::kTables)
        if (t.first != "expData") tables.push_back(t);
    tables.push_back({"expData", R"({
        "1": {"exp": 0, "hp": 1200, "atk": 100, "eng": 10, "gd": 0, "hp2": 1500, "atk2": 25},
        "2": {"exp": 100, "hp": 1650, "atk": 38, "eng": 11, "gd": 200, "hp2": 1625, "atk2": 43},
        "3": {"exp": 300, "hp": 2100, "atk": 47, "eng": 12, "gd": 300, "hp2": 1750, "atk2": 46}})"});
    tables.push_back({"militaryRank", R"({"1": 1, "2": 2})"});
    tables.push_back({"unitBasicAttr", basicAttr});
    return tables;
}

class PlayerPagesFixture : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        Repackage(PlayerTables());
        engine::World::CreationScope scope;
        world_->CreateObject("Language")
            ->AddComponent<LanguageManager>()
            ->LoadLanguage(R"({"TITLE_1": "Private", "TITLE_2": "Corporal"})");
        controller = world_->CreateObject("Pages")->AddComponent<Pages::PageController>();
        Pages::PageController::InstallOpener();
        LocalizeUtils::militaryRank.Install(
            [](int level) { return ExpDataMgr::Inst().GetMilitaryRank(level); });
        ::PageController::hider.Install(
            [](const std::string& name) { Pages::PageController::inst()->HidePage(name); });
    }

    // A later package reloads no manager by itself.
    void Repackage(const tables_test::Tables& tables) {
        Package(tables);
        ConfigReloadList::ReloadAll();
    }

    // The shown page of that name from its shipped template, its bring-in played (`frames` of it).
    template <typename Page>
    Page* Open(const std::string& name, int frames = 10) {
        engine::SceneObject* o = controller->ShowPopPage(name, nullptr);
        Frames(frames);
        return o ? o->GetComponent<Page>() : nullptr;
    }
    // False once a scene switch has taken the controller.
    bool Shown(const std::string& name) const { return controller && controller->IsPopPageActive(name); }
    // The text of a label under the page.
    static std::string LabelText(engine::Component* page, const std::string& path) {
        engine::Transform* t = page->transform()->Find(path);
        engine::UILabel* label = t ? t->gameObject()->GetComponent<engine::UILabel>() : nullptr;
        return label ? label->text() : "<no label " + path + ">";
    }

    engine::Ref<Pages::PageController> controller;
};

}  // namespace pages_test

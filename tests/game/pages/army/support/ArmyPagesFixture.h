#pragma once
// The army pages' test world: tables through the package road, a content folder of the test's
// own with stand-in pages that only record how they were opened, short texts, the mode gates and
// the battle road as switches, requests recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/core/base/Json.h"
#include "game/core/time/TimeManager.h"
#include "game/data/seams/RequestFront.h"
#include "game/data/texts/LanguageManager.h"
#include "game/pages/army/levelmap/MapHooks.h"
#include "game/ui/pages/BasePage.h"
#include "game/ui/pages/PageController.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace army_test {

// A page that does nothing: what it was opened with is the test's to read.
class StandInPage : public BasePage {
    SK_COMPONENT(StandInPage, BasePage)
protected:
    void OnCreate(const PageDataPtr&) override {}
};

struct Request {
    std::string method;
    Json args;
};

class ArmyPagesFixture : public tables_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        content_ = dir_ / "content";
        std::filesystem::create_directories(content_ / "resources" / "UIs");
        engine::Resources::SetContentDir(content_.string());
        for (const char* page : {"AlertDlg_Page", "AlertUnlockPage", "ConfirmPage", "PromptMsgPage",
                                 "OnlineFight_Page", "GetGold_Page", "LevelInfoPage"})
            StandIn(page);
        MapHooks::gate.Install([this](MapHooks::Gate g) { return open.count(g) > 0; });
        MapHooks::loadBattleScene.Install([this] { ++battlesLoaded; });
        RequestFront::sender.Install([this](const std::string& m, const Json& a, bool) {
            sent.push_back({m, a});
        });
    }
    void TearDown() override {
        TimeManager::SetZoneOffsetReader(nullptr);
        world_.reset();
        engine::Resources::SetContentDir("content");
        TablesTest::TearDown();
    }

    void Texts(const std::string& json) {
        engine::World::CreationScope scope;
        world_->CreateObject("Language")->AddComponent<LanguageManager>()->LoadLanguage(json);
    }
    void WriteResource(const std::string& relative, const Json& doc) {
        const auto file = content_ / "resources" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << doc.dump(1);
    }
    // A page template in place of the shipped one (or the stand-in).
    void StandIn(const std::string& name, const std::string& type = "StandInPage") {
        WriteResource("UIs/" + name + ".json",
                      Json{{"name", name},
                           {"components", Json::array({Json{{"type", type}}, Json{{"type", "UIPanel"}}})}});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Frame(1.0 / 30.0);
    }

    // The server clock at a time of the week of 2024-01-01, a Monday (zone offset 0).
    void At(double secondsAfterMonday) {
        if (!clock) {
            clock = world_->CreateObject("TimeManager")->AddComponent<TimeManager>();
            TimeManager::SetZoneOffsetReader([] { return 0.0; });
        }
        clock->ResetServerTime((1704067200 + secondsAfterMonday) * 1000);
    }
    // The dare mode's one window: Monday 10:00 to 12:00.
    static constexpr const char* kDareWindow =
        R"({"dare": {"limit": {"1": {"open": {"days": 0, "hours": 10, "minutes": 0},
        "close": {"days": 0, "hours": 12, "minutes": 0}}}}})";

    Pages::PageController& pc() { return *Pages::PageController::inst(); }
    // The bag of the shown pop page of that name; null when it is not shown.
    PageDataPtr Shown(const std::string& name) {
        if (!pc().IsPopPageActive(name)) return nullptr;
        auto it = pc().pageMap.find(name);
        return it->second->data ? it->second->data : std::make_shared<PageData>();
    }
    std::vector<std::string> ShownPopPages() {
        std::vector<std::string> out;
        for (const auto& p : pc().currentPages)
            if (p && p->pageName != pc().CurrentBasePage) out.push_back(p->pageName);
        return out;
    }

    std::filesystem::path content_;
    TimeManager* clock = nullptr;
    std::set<MapHooks::Gate> open;
    int battlesLoaded = 0;
    std::vector<Request> sent;
};

}  // namespace army_test

SK_REGISTER_NAMED(army_test::StandInPage, "StandInPage") {}

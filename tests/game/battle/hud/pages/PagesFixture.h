/*
 * Prepares a battle in which the pause and result pages can really be opened, and gives tests
 * short ways to read them. SetUp copies the page templates into the test's own content folder,
 * adds level, reward and wave tables to the battle tables, loads a small language table and
 * installs the page openers, in that order. A test then calls Battle, opens a page through UIUtils
 * and reads it with Shown and Texts. The short texts let expected strings be written out in full.
 */
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gui/UIEvents.h"
#include "engine/scene/World.h"
#include "game/battle/hud/pages/BattlePages.h"
#include "game/battle/hud/pages/PausePage.h"
#include "game/battle/hud/pages/ResultPages.h"
#include "game/core/events/Messenger.h"
#include "game/core/time/TimeEx.h"
#include "game/data/texts/LanguageManager.h"
#include "game/ui/data/UIUtils.h"
#include "game/ui/pages/PageController.h"
#include "tests/game/battle/field/teams/TeamsFixture.h"

namespace pages_test {

// A battle of the teams fixture with the shipped pause and result templates, short texts, the
// page openers installed and "StopGame" counted. Level "L" has three sub-tasks (1 KillCnt 9,
// 2 DestroyMT, 3 DestroyST 2), level "L2" two (LessTime 90 s, DestroyMT), the zombie table 20 waves.
class PagesFixture : public teams_test::TeamsFixture {
protected:
    void SetUp() override {
        TeamsFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(SK_SOURCE_DIR) / "content" / "resources";
        // Pages are loaded from the test's own folder, so the shipped content is only read.
        const fs::path own = dir_ / "content" / "resources";
        for (const char* page :
             {"PausePage", "PausePageEx", "GameOver_NormalOrDare", "GameOver_Online", "GameOver_Zombie"})
            Copy(shipped, own, std::string("UIs/") + page + ".json");
        for (const char* file :
             {"Prefab/GUI/Battlefield/TargetText.json", "Prefab/GUI/Battlefield/TargetIcon.json",
              "Atlas/Skin.json", "Atlas/Skin.svg"})
            Copy(shipped, own, file);

        // A copy, because the additions below must not pile up in the shared tables when a test
        // runs SetUp more than once.
        auto tables = battle_test::kBattleTables;
        tables.push_back({"levelCfgData", R"({"L": {"sc": "1", "mtLev": 2, "ftLv": 1},
                                              "L2": {"sc": "1", "mtLev": 2, "ftLv": 1}})"});
        // Val reaches the pages through the {0} of the texts: KillCnt with 9 reads "Kill 9",
        // LessTime with 90 reads "Within 01:30", and DestroyMT with 0 reads "Main tower 0".
        tables.push_back({"levelRewardData", R"({
            "L": {"1": {"Cond": "KillCnt", "Val": 9, "Rew1": 20, "Rew2": 2},
                  "2": {"Cond": "DestroyMT", "Val": 0, "Rew1": 10, "Rew2": 1},
                  "3": {"Cond": "DestroyST", "Val": 2, "Rew1": 30, "Rew2": 3}},
            "L2": {"1": {"Cond": "LessTime", "Val": 90, "Rew1": 10, "Rew2": 1},
                   "2": {"Cond": "DestroyMT", "Val": 0, "Rew1": 10, "Rew2": 1}}})"});
        tables.push_back({"levelRewardDataExt", R"({"L": {"tm": 180, "rwd1": 100, "rwd2": 40, "rwdP": 7},
                                                    "L2": {"tm": 180, "rwd1": 100, "rwd2": 40, "rwdP": 7}})"});
        std::string waves = "{";
        // Builds one JSON object with the keys "1" to "20", a comma going before each entry but
        // the first. Its size is the 20 in the "7/20" of the zombie result page.
        for (int w = 1; w <= 20; ++w)
            waves +=
                (w > 1 ? ", \"" : "\"") + std::to_string(w) + R"(": {"num": 2, "units": "E1", "prob": 1})";
        tables.push_back({"zombieWaveData", waves + "}"});
        Repack(tables);
        TakeErrors();

        engine::World::CreationScope scope;
        auto* texts = world_->CreateObject("Language")->AddComponent<LanguageManager>();
        texts->LoadLanguage(R"({"Surrender": "Give up", "MissionTarget": "Targets", "DareMainTarget": "Hold",
            "DareMainTargetMiss": "Missed", "SubTask_KillCnt": "Kill {0}", "SubTask_DestroyMT": "Main tower {0}",
            "SubTask_DestroyST": "Towers {0}", "SubTask_LessTime": "Within {0}", "MISSION_SUCCEED": "Won",
            "MISSION_FAILED": "Lost", "YOU_PLANISH": "Draw", "YOU_WIN": "Victory", "YOU_LOSE": "Defeat",
            "GAMEOVER": "Over"})");
        BattlePages::Install();
        Messenger<>::AddListener("StopGame", Callback<>([this] { ++stopGame; }));
    }

    static void Copy(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::string& file) {
        // The target folder may not exist yet, and after a repeated SetUp the file may be there
        // already, hence the overwrite. A missing source file throws.
        std::filesystem::create_directories((to / file).parent_path());
        std::filesystem::copy_file(from / file, to / file, std::filesystem::copy_options::overwrite_existing);
    }

    // A battle of the mode on the level, its first frame run.
    void Battle(GameMode mode, const std::string& level = "L") {
        // The level is set after StartBattle and before the frame, so the first frame already runs
        // with it.
        StartBattle(mode);
        LocalUserProfile::inst()->LevID = level;
        Frames(1);
    }

    template <typename Page>
    Page* Shown(const std::string& name) {
        // Null when the named page is not active, so tests assert on the result before using it.
        engine::SceneObject* o = Pages::PageController::inst()->GetActivePage(name);
        return o ? o->GetComponent<Page>() : nullptr;
    }
    bool IsShown(const std::string& name) { return Pages::PageController::inst()->IsPopPageActive(name); }

    static std::vector<std::string> Texts(Weft::Collection<SingleTextModel>& rows) {
        std::vector<std::string> out;
        for (int i = 0; i < rows.Count(); ++i) out.push_back(rows.GetItem(i)->data());
        return out;
    }

    // Colour tags as they stand in label texts. Result pages put a finished task in White and an
    // unfinished one in Grey, and End closes either.
    static constexpr const char* Grey = "[959595]";
    static constexpr const char* White = "[dbdbdb]";
    static constexpr const char* End = "[-]";
    // Starts at 0 with the fixture object, and SetUp does not reset it: a test that runs TearDown
    // and SetUp itself carries the count on.
    int stopGame = 0;
};

}  // namespace pages_test

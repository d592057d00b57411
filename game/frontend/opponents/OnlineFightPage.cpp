/*
 * Offers robot opponents and starts an online battle against the one chosen. Each bring-in or
 * refresh restarts a single fill task, which shows the mask, waits, draws robots for the player's
 * medals and writes them into the rows. A row keeps its own robot, and its challenge records that
 * robot in LocalUserProfile before the battle scene is loaded. Register adds the script calls that
 * open the page, set the queue and read the result.
 */
#include "game/frontend/opponents/OnlineFightPage.h"

#include <sstream>

#include "engine/base/Random.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/core/base/Json.h"
#include "game/core/base/MyDebug.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/texts/LanguageManager.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(OnlineFightPage) {}
WEFT_REGISTER(OnlineFightPage);
WEFT_REGISTER(OnlineRowItemModel);

void OnlineRowItemModel::OnTapChallenge() {
    if (!robotDetail) {
        MyDebug::Debug::LogError("机器人数据不存在!");
        return;
    }
    LocalUserProfile* local = LocalUserProfile::inst();
    // One unit or one weapon is enough to start; props don't count.
    if (local->ConfArmyList().size() + local->ConfWeaponList().size() > 0) {
        ::PageController::HidePage(OnlineFightPage::Name);
        // The level comes from the robot itself. Both records must be written before the scene
        // load that follows.
        local->ChooseGame(GameMode::Online, robotDetail->aiLevID);
        local->SetRobotDetailInfo(*robotDetail);
        KV::SceneSwitch::LoadBattleScene();
        return;
    }
    // With an empty queue the opponents' page stays open under the alert. The button's callback
    // finds the alert by name and captures nothing, so it doesn't depend on this row staying
    // alive.
    Pages::PageController::inst()->ShowPopPage(
        "AlertDlg_Page",
        PageData::Hash("title", std::string("Title_CannotStart"), "content",
                       LanguageManager::Text("Msg_CannotStart"), "button1", std::string("OK"), "ontapbutton1",
                       PageData::Callback([] { ::PageController::HidePage("AlertDlg_Page"); })));
}

void OnlineFightPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    Refresh();
}

void OnlineFightPage::Refresh() {
    // At most one fill may run, or two would write the same list. A fill stopped during its wait
    // never reaches its own HidePage(Mask); the new one shows the mask again and hides it after
    // its wait.
    StopTask(filling_);
    filling_ = StartTask(FillList());
}

void OnlineFightPage::OnTapRefresh() {
    MyDebug::Debug::Log("Click the Refresh Button");
    Refresh();
}

void OnlineFightPage::OnTapClose() {
    MyDebug::Debug::Log("Click the Cloce Button");
    Hide();
}

void OnlineFightPage::ClickClose() {
    Hide();
}

engine::Task OnlineFightPage::FillList() {
    ::PageController::ShowPopPage(Mask, Json{{"depth", 1000}, {"block", true}});
    // The first fill of this page object waits 0.2 to 0.5 s, each later one 1 to 2 s, and
    // reopening the same object counts as later. The flag must be read before it is cleared.
    lastWait_ = isFirstBringin ? engine::Random::Range(0.2f, 0.5f) : engine::Random::Range(1.0f, 2.0f);
    isFirstBringin = false;
    co_await engine::WaitSeconds(lastWait_);
    ::PageController::HidePage(Mask);
    // Drawn after the wait, so the medals held at that moment decide the match.
    const std::vector<RobotDetailInfo> robots =
        PvpRobotDataMgr::Inst().MatchRandomRobot(UserProfile::inst().Medal());
    const int n = static_cast<int>(robots.size());
    for (int k = 0; k < n; ++k) {
        const RobotDetailInfo& r = robots[static_cast<size_t>(k)];
        auto row = UIDataUtils::GetWeftCollectionItem<OnlineRowItemModel>(userList(), k);
        row->levelText(std::to_string(r.level));
        row->nameText(r.robotName);
        // The row's index as text, "0" for the first, and not an identity of the robot: after a
        // refresh the same Id may stand for another one.
        row->Id = std::to_string(k);
        row->medalText(std::to_string(r.medal));
        // A copy, since the drawn list ends with this task while the challenge comes later.
        row->robotDetail = r;
    }
    // If nothing was drawn, n is 0 and the list is emptied.
    UIDataUtils::PruneWeftCollection(userList(), n);
}

void OnlineFightPage::Register(engine::LuaHost& host) {
    host.RegisterFunction("opponents.Open",
                          [] { Pages::PageController::inst()->ShowPopPage(Name, nullptr); });
    // The troop queue as the army pages would leave it (codes not unlocked are dropped).
    host.RegisterFunction("opponents.SetQueue", [](const std::string& army, const std::string& weapons) {
        // Splits at commas and drops empty parts: "E1,,T1" gives E1 and T1, and an empty text
        // gives an empty queue. Spaces are kept as part of a code.
        auto codes = [](const std::string& text) {
            std::vector<std::string> out;
            std::stringstream in(text);
            for (std::string code; std::getline(in, code, ',');)
                if (!code.empty()) out.push_back(code);
            return out;
        };
        LocalUserProfile::inst()->ConfArmyList(codes(army));
        LocalUserProfile::inst()->ConfWeaponList(codes(weapons));
    });
    host.RegisterFunction("opponents.State", [] {
        Json rows = Json::array();
        // Without the page the rows are an empty array; queue, mode and opponent are still
        // reported, as they come from the profile.
        if (OnlineFightPage* page = engine::World::Current().FindObjectOfType<OnlineFightPage>())
            for (int i = 0; i < page->userList().Count(); ++i) {
                const OnlineRowItemModel& r = *page->userList().GetItem(i);
                rows.push_back({{"id", r.Id},
                                {"level", r.levelText()},
                                {"name", r.nameText()},
                                {"medal", r.medalText()},
                                {"ai", r.robotDetail ? r.robotDetail->aiLevID : ""}});
            }
        const LocalUserProfile& local = *LocalUserProfile::inst();
        const RobotDetailInfo& o = local.GetRobotDetailInfo();
        return Json{
            {"rows", rows},
            {"queued", local.ConfArmyList().size() + local.ConfWeaponList().size()},
            {"mode", static_cast<int>(local.GameMode)},
            {"levId", local.LevID},
            {"opponent", {{"level", o.level}, {"name", o.robotName}, {"medal", o.medal}, {"ai", o.aiLevID}}}};
    });
}

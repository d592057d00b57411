/*
 * Fills the detail page from the map's shared selection and turns a tap on start into a battle.
 * Refresh resets the common fields, then branches on the selected game mode for title, cover and
 * mode-specific parts, so the selection has to be stored before the page is brought in. OnTapStart
 * reads the same selection again, checks the loadout and the mode's own condition, and only then
 * records the choice and loads the battle scene. The page also registers itself as the current
 * ILevelDetailView, the interface that declares SetDisplayMode and SunSight.
 */
#include "game/pages/army/leveldetail/LevelInfoPage.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/core/base/MyDebug.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/EtcDataMgr.h"
#include "game/data/tables/levels/DareModeDataMgr.h"
#include "game/data/tables/levels/LevelCfgDataMgr.h"
#include "game/data/tables/levels/LevelRewardDataMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/data/texts/TimeFormatter.h"
#include "game/pages/army/levelmap/LevelItem.h"
#include "game/pages/army/levelmap/MapHooks.h"
#include "game/ui/data/BBCodeColor.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/pages/DialogPage.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(LevelInfoPage) {
    t.Field("transSunSight", &LevelInfoPage::transSunSight).Field("transDialog", &LevelInfoPage::transDialog);
}
WEFT_REGISTER(LevelInfoPage);
WEFT_REGISTER(MissionItemModel);

namespace {
// Searches the enum's member table for the value and returns its name, which RefreshNormalSubTask
// uses to look up the sub-task's text. A value not in the table gives an empty name.
std::string CondName(SubtaskCond cond) {
    for (const auto& [name, value] : KV::EnumMembers<SubtaskCond>::members)
        if (value == cond) return std::string(name);
    return "";
}
}  // namespace

// Keyed by the scene that the level configuration names, not by the level number: a level whose
// scene is "3" gets "Mission05_06". Refresh prefixes CoverFolder to the result. The keys "1" and
// "zombie" are read with at(), which throws when a key is missing, so they must stay in the table.
const std::map<std::string, std::string>& LevelInfoPage::sceneTextureDic() {
    static const std::map<std::string, std::string> dic = {
        {"1", "Mission01_02"}, {"2", "Mission03_04"},  {"3", "Mission05_06"},       {"4", "Mission07_08"},
        {"5", "Mission09_10"}, {"6", "Mission11_12"},  {"7", "Mission13_14"},       {"8", "Mission15_16"},
        {"9", "Mission17_18"}, {"10", "Mission19_20"}, {"zombie", "Mission_Zombie"}};
    return dic;
}

LevelInfoPage* LevelInfoPage::Instance() {
    return instance_.has() ? instance_->get() : nullptr;
}

void LevelInfoPage::Awake() {
    BasePage::Awake();
    *instance_ = engine::Ref<LevelInfoPage>(this);
    ILevelDetailView::Current() = this;
}

void LevelInfoPage::OnDestroy() {
    // Both registrations are dropped only while they still point to this page; a page that woke
    // later has already replaced them and must keep its own.
    if (Instance() == this) *instance_ = {};
    if (ILevelDetailView::Current() == this) ILevelDetailView::Current() = nullptr;
    BasePage::OnDestroy();
}

void LevelInfoPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    Refresh();
}

// The resets come first because each mode writes only some of the fields, and the page may have
// shown another mode before. The secret texts and the mission list are not reset; outside their
// own mode only their visibility flags are turned off.
void LevelInfoPage::Refresh() {
    subtitleText("");
    std::string cover;
    normalbtnVisible(true);
    darebtnVisible(false);
    secretVisible(false);
    gridVisible(true);
    zombietipText("");
    ZombieWave("");
    const LevelItem::Selection& sel = LevelItem::Selected();
    switch (sel.SeletedGameMode) {
        case GameMode::Dare: {
            gridVisible(false);
            secretVisible(true);
            // Owned intel over the limit: 12 with a limit of 50 reads "12/50".
            secretinfoText(std::to_string(UserProfile::inst().Intel()) + "/" +
                           std::to_string(EtcDataMgr::Inst().IntelLimit()));
            cover = sceneTextureDic().at("1");
            titleText(LanguageManager::Text("CHALLENGE"));
            normalbtnVisible(false);
            darebtnVisible(true);
            // OnTapStart computes the stage in the same way, so the cost shown and the cost
            // checked belong to the same stage as long as the records do not change in between.
            const int stage = LevelRecordMgr::inst().CalcNextStage();
            const auto record = DareModeDataMgr::Inst().GetStageData(stage);
            // Without a record the cost stays blank; RefreshDareSubtask below logs the missing
            // stage.
            secretnumText(record ? std::to_string(record->itlg) : "");
            subtitleText(LanguageManager::Text("Dare_Stage", {stage}));
            RefreshDareSubtask(stage);
            break;
        }
        case GameMode::Zombie:
            cover = sceneTextureDic().at("zombie");
            titleText(LanguageManager::Text("ENDLESS"));
            gridVisible(false);
            zombietipText(LanguageManager::Text("EndlessIntro"));
            ZombieWave(LanguageManager::Text("Best_Wave", {BattleRecordMgr::inst().ZombieMaxWave}));
            break;
        case GameMode::Normal: {
            const std::string scene = LevelCfgDataMgr::Inst().GetLevelScene(sel.SelectedLevID);
            auto it = sceneTextureDic().find(scene);
            // A scene that is not in the table falls back to the first cover, so here find is used
            // where at() would throw.
            cover = it == sceneTextureDic().end() ? "Mission01_02" : it->second;
            titleText(LanguageManager::Text("LEVEL_" + sel.SelectedLevID));
            RefreshNormalSubTask();
            break;
        }
        default:
            break;
    }
    coverTexture(CoverFolder + cover);
}

// Builds one line per reward row of the level. The passed mask is read once, and each row's id is
// tested against it to choose icon and colour.
void LevelInfoPage::RefreshNormalSubTask() {
    const std::string& levID = LevelItem::Selected().SelectedLevID;
    const auto rows = LevelRewardDataMgr::Inst().GetInfoListByLevel(levID);
    const int mask = LevelRecordMgr::inst().GetNormalLevelMask(levID);
    int n = 0;
    if (rows)
        for (const LevelRewardInfo& row : *rows) {
            // Models are addressed by position, so a second Refresh writes over the lines already
            // there; n ends as the number of lines in use.
            auto line = UIDataUtils::GetWeftCollectionItem<MissionItemModel>(missionList(), n++);
            const bool passed = LevelRecordMgr::IsTaskPassed(mask, row.id);
            line->iconSprite(passed ? "Icon_Aims_Mission1" : "Icon_Aims_Mission2");
            line->missionText(engine::Format(LocalizeUtils::GetSubtaskName(CondName(row.cond)),
                                             UIDataUtils::GetSubtaskCondVal(row.cond, row.Val)));
            line->missionColor(passed ? BBCodeColor::BC_VALWHITE : BBCodeColor::BC_TEXTGREY);
        }
    // Cuts off what an earlier level left behind: after a level with 3 rows, one with 2 rows ends
    // with n = 2 and the third line goes. With no rows n is 0 and the list is emptied.
    UIDataUtils::PruneWeftCollection(missionList(), n);
}

void LevelInfoPage::RefreshDareSubtask(int stage) {
    // Set ahead of the record check, so the introduction shows even for a stage without a record.
    zombietipText(LanguageManager::Text("DareMainIntro"));
    const auto record = DareModeDataMgr::Inst().GetStageData(stage);
    if (!record) {
        MyDebug::Debug::LogError("LevelInfoPage: no dare stage record for stage " + std::to_string(stage));
        return;
    }
    // Only the first sub-task is shown, its value formatted as a time limit. With none, ZombieWave
    // keeps the empty text that Refresh gave it.
    if (record->sub.empty()) return;
    ZombieWave(LanguageManager::Text(
        "LimitTime",
        {TimeFormatter::FormatFlyTime(record->sub.front().val, TimeFormatter::TimeUnitType::t1)}));
}

void LevelInfoPage::SetDisplayMode(bool isLeft) {
    LevelInfoPage* page = Instance();
    if (!page) return;
    if (engine::Transform* sight = page->transSunSight.get()) {
        engine::Vector3 p = sight->localPosition();
        // The sign is set from the absolute value rather than flipped, so repeated calls agree: x
        // = -200 becomes 200 for the right side and stays 200 on the next call.
        p.x = isLeft ? -std::fabs(p.x) : std::fabs(p.x);
        sight->localPosition(p);
        engine::Vector3 e = sight->localEulerAngles();
        e.z = isLeft ? 0 : 180;
        sight->localEulerAngles(e);
    }
    if (engine::Transform* dialog = page->transDialog.get()) {
        engine::Vector3 p = dialog->localPosition();
        // The dialog takes the opposite side from the sun sight, so the two signs must be changed
        // together.
        p.x = isLeft ? std::fabs(p.x) : -std::fabs(p.x);
        dialog->localPosition(p);
    }
}

void LevelInfoPage::OnTapStart() {
    LocalUserProfile* local = LocalUserProfile::inst();
    // Refused only when both lists are empty; a single army unit or a single weapon is enough to
    // start.
    if (local->ConfArmyList().empty() && local->ConfWeaponList().empty()) {
        auto data = std::make_shared<PageData>();
        data->Set("title", std::string("Title_CannotStart"));
        data->Set("content", LanguageManager::Text("Msg_CannotStart"));
        data->Set("button1", std::string("OK"));
        // The callback captures nothing, so it does not depend on this page still being alive when
        // the button is tapped.
        data->Set("ontapbutton1",
                  PageData::Callback([] { Pages::PageController::inst()->HidePage("AlertDlg_Page"); }));
        Pages::PageController::inst()->ShowPopPage("AlertDlg_Page", data);
        return;
    }
    MyDebug::Debug::Log("Click the Start Button");
    const GameMode mode = LevelItem::Selected().SeletedGameMode;
    // A copy, since the selection is shared state that a tap on another node overwrites.
    const std::string level = LevelItem::Selected().SelectedLevID;
    switch (mode) {
        case GameMode::Dare: {
            // Checked again at the tap because the period can end while the page is open; the tap
            // then does nothing.
            if (!LevelRecordMgr::inst().IsDareModeInOpenPeriod()) return;
            const int stage = LevelRecordMgr::inst().CalcNextStage();
            const auto record = DareModeDataMgr::Inst().GetStageData(stage);
            if (!record) {
                MyDebug::Debug::LogError("LevelInfoPage: cannot start the dare, stage " +
                                         std::to_string(stage) + " has no record");
                return;
            }
            // Intel equal to the cost is enough: 5 owned against a cost of 5 passes, 4 brings up
            // the dialog. Nothing is deducted here.
            if (UserProfile::inst().Intel() < record->itlg) {
                DialogPage::Show("Warning", "IntelNotEnough", "OK", [] {});
                return;
            }
            break;
        }
        case GameMode::Zombie:
            if (!MapHooks::Open(MapHooks::Gate::ZombieUnlock)) return;
            break;
        case GameMode::Normal:
            if (!LevelRecordMgr::inst().IsNormalLevelOpen(level)) return;
            break;
        // The remaining modes have no battle that starts from this page.
        default:
            return;
    }
    // The choice is stored before the scene load begins, so the profile already holds mode and
    // level when the battle scene comes up.
    local->ChooseGame(mode, level);
    MapHooks::loadBattleScene();
}

void LevelInfoPage::OnTapCancel() {
    MyDebug::Debug::Log("Click the Cancel Button");
    // Undoes the zoom that LevelItem::OpenOrExplain applied when it opened this page. Without a
    // camera the page is still hidden.
    if (MapCameraController* camera = MapCameraController::Instance()) camera->Scale(false);
    Hide();
}

void LevelInfoPage::OnTapBackground() {
    OnTapCancel();
}

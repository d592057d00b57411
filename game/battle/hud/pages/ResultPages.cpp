/*
 * Fills the three result pages from the battle's status and leads the player out of the battle.
 * Each page refreshes its properties in OnBringIn, marks the finish page completed in
 * OnFinishBringIn and passes ClickClose to LeaveBattle, which ignores the click until that mark is
 * set. The mark lives in BattleScreen and is shared by the three pages, so the order bring-in,
 * finish, close has to hold. The refresh methods only read the status and return early when there
 * is none.
 */
#include "game/battle/hud/pages/ResultPages.h"

#include <algorithm>
#include <vector>

#include "engine/gui/UIGrid.h"
#include "engine/scene/SceneObject.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "game/battle/field/view/BattleView.h"
#include "game/battle/hud/pages/BattlePages.h"
#include "game/battle/hud/pages/PageTexts.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/core/time/TimeEx.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/tables/levels/ZombieWaveDataMgr.h"
#include "game/ui/data/BBCodeColor.h"
#include "game/ui/data/UIDataUtils.h"

SK_REGISTER(GameOver_NormalOrDare) {}
SK_REGISTER(GameOver_Online) {
    t.Field("rewardGrid", &GameOver_Online::rewardGrid)
        .Field("rewardIntelObj", &GameOver_Online::rewardIntelObj);
}
SK_REGISTER(GameOver_Zombie) {}
WEFT_REGISTER(GameOver_NormalOrDare);
WEFT_REGISTER(GameOver_Online);
WEFT_REGISTER(GameOver_Zombie);

namespace {

// The settled status; a page shown without a battle shows nothing of one.
const FightStatusDataMgr* Status() {
    // Null when there is no status; each refresh method checks before reading.
    return BattleView::Status();
}

// The bring-in has finished: the result post may go and the close button works. Once per battle.
void FinishPageShown() {
    // The check keeps a second bring-in from completing the same battle twice.
    if (!BattleScreen::IsFinishPageCompleted()) BattleScreen::FinishPageCompleted();
}

// The only way out of a result page, once its bring-in has finished.
void LeaveBattle(BasePage& page) {
    // Closing too early would leave the battle before the result post was released, so an early
    // click is ignored.
    if (!BattleScreen::IsFinishPageCompleted()) return;
    // A surrender arrives here with time still paused, so the clock has to run again before the
    // next scene loads.
    TimeEx::ResumeTime();
    page.Hide();
    BattlePages::LoadLevel2();
}

}  // namespace

// ---- GameOver_NormalOrDare ------------------------------------------------------------------------------

void GameOver_NormalOrDare::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    RefreshNormalOrDareRes();
}

void GameOver_NormalOrDare::OnFinishBringIn(const PageDataPtr& data) {
    BasePage::OnFinishBringIn(data);
    FinishPageShown();
}

void GameOver_NormalOrDare::ClickClose() {
    SKIRMISH_PATCHABLE(GameOver_NormalOrDare, ClickClose);
    LeaveBattle(*this);
}

void GameOver_NormalOrDare::RefreshNormalOrDareRes() {
    SKIRMISH_PATCHABLE(GameOver_NormalOrDare, RefreshNormalOrDareRes);
    const FightStatusDataMgr* status = Status();
    if (!status) return;
    const LocalUserProfile& choice = *LocalUserProfile::inst();
    // An unknown level gives no rows; the title and gold are still set below.
    const std::vector<LevelRewardInfo> rows = PageTexts::LevelRows(choice.LevID);
    const std::vector<int>& completed = status->NormalCompletedSubtask();
    const bool training = choice.GameMode == GameMode::Train;
    for (size_t i = 0; i < rows.size(); ++i) {
        const LevelRewardInfo& row = rows[i];
        // Matched by row id, not by position: with 7 and 9 completed, rows with ids 7, 8 and 9
        // show done, open, done.
        const bool done = std::ranges::find(completed, row.id) != completed.end();
        std::string icon = done ? Icon1 : Icon2;
        std::string task =
            BBCodeColor::Convert2BBCodeColor(PageTexts::SubtaskText(row.cond, row.Val),
                                             done ? BBCodeColor::BC_VALWHITE : BBCodeColor::BC_TEXTGREY);
        // Training has one target, the enemy main tower, and it is always met.
        if (training) {
            // Overrides whatever the status recorded for the row.
            icon = Icon1;
            // The wording comes from DestroyMT, but the value is still formatted by the row's own
            // condition; rows after the first get an empty text.
            task = i == 0 ? BBCodeColor::Convert2BBCodeColor(
                                PageTexts::SubtaskText(SubtaskCond::DestroyMT, row.cond, row.Val),
                                BBCodeColor::BC_VALWHITE)
                          : "";
        }
        // The same index addresses both lists, which keeps each icon beside its text.
        const int at = static_cast<int>(i);
        UIDataUtils::GetWeftCollectionItem<SingleTextModel>(iconList(), at)->data(std::move(icon));
        UIDataUtils::GetWeftCollectionItem<SingleTextModel>(taskList(), at)->data(std::move(task));
    }
    titleText(PageTexts::MissionTitle(status->BattleResult()));
    RewardGold(status->RewardGold);
}

// ---- GameOver_Online ------------------------------------------------------------------------------------

void GameOver_Online::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    RefreshOnlineRes();
}

void GameOver_Online::OnFinishBringIn(const PageDataPtr& data) {
    BasePage::OnFinishBringIn(data);
    FinishPageShown();
}

void GameOver_Online::ClickClose() {
    SKIRMISH_PATCHABLE(GameOver_Online, ClickClose);
    LeaveBattle(*this);
}

void GameOver_Online::RefreshOnlineRes() {
    SKIRMISH_PATCHABLE(GameOver_Online, RefreshOnlineRes);
    const FightStatusDataMgr* status = Status();
    if (!status) return;
    switch (status->BattleResult()) {
        case BattleResult::Win:
            Title(PageTexts::Colored("YOU_WIN", PageTexts::Green));
            break;
        case BattleResult::Lose:
            Title(PageTexts::Colored("YOU_LOSE", PageTexts::Red));
            break;
        default:  // a time-out was judged into one of the others before the page opened
            Title(PageTexts::Colored("YOU_PLANISH", PageTexts::Green));
            break;
    }
    RewardGold(status->RewardGold);
    RewardMedal(status->RewardMedal);
    RewardIntel(status->RewardIntel);
    // Reads back the property just set, so the row is hidden at 0. This must come before
    // Reposition, which then lays out the rows in their final state.
    if (rewardIntelObj) rewardIntelObj->SetActive(RewardIntel() > 0);
    if (rewardGrid) rewardGrid->Reposition();
}

// ---- GameOver_Zombie ------------------------------------------------------------------------------------

void GameOver_Zombie::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    // One template serves two modes; any mode other than Dare is shown as a zombie battle.
    if (LocalUserProfile::inst()->GameMode == GameMode::Dare)
        RefreshDareRes();
    else
        RefreshZombieRes();
}

void GameOver_Zombie::OnFinishBringIn(const PageDataPtr& data) {
    BasePage::OnFinishBringIn(data);
    FinishPageShown();
}

void GameOver_Zombie::ClickClose() {
    SKIRMISH_PATCHABLE(GameOver_Zombie, ClickClose);
    LeaveBattle(*this);
}

void GameOver_Zombie::RefreshZombieRes() {
    SKIRMISH_PATCHABLE(GameOver_Zombie, RefreshZombieRes);
    const FightStatusDataMgr* status = Status();
    if (!status) return;
    // The wave reached over the highest wave in the table, such as "7/30".
    zombieresText(std::to_string(status->MaxWave) + "/" +
                  std::to_string(ZombieWaveDataMgr::Inst().MaxWave()));
    RewardGold(status->RewardGold);
    // The title is fixed: this mode does not look at win or loss.
    titleText(PageTexts::Colored("GAMEOVER", PageTexts::Red));
}

void GameOver_Zombie::RefreshDareRes() {
    SKIRMISH_PATCHABLE(GameOver_Zombie, RefreshDareRes);
    const FightStatusDataMgr* status = Status();
    if (!status) return;
    titleText(PageTexts::MissionTitle(status->BattleResult()));
    // Any result but Win takes the missed text, in grey.
    zombieresText(status->BattleResult() == BattleResult::Win
                      ? PageTexts::Colored("DareMainTarget", BBCodeColor::BC_VALWHITE)
                      : PageTexts::Colored("DareMainTargetMiss", BBCodeColor::BC_TEXTGREY));
    RewardGold(status->RewardGold);
}

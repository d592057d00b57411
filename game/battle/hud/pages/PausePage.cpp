/*
 * Shows the pause page over a running battle. OnCreate fills the target list, while OnBringIn sets
 * the surrender button from the page data and stops time outside online battles; OnFinishBringIn
 * then broadcasts StopGame. Resume and close restart time, whereas surrender hides the page and
 * ends the fight as a loss with time still stopped.
 */
#include "game/battle/hud/pages/PausePage.h"

#include "engine/gui/UIEvents.h"
#include "engine/scene/SceneObject.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "game/battle/field/teams/Teams.h"
#include "game/battle/field/view/BattleView.h"
#include "game/battle/hud/pages/PageTexts.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/core/events/EventName.h"
#include "game/core/events/Messenger.h"
#include "game/core/time/TimeEx.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/texts/LanguageManager.h"
#include "game/ui/data/BBCodeColor.h"
#include "game/ui/data/UIDataUtils.h"

SK_REGISTER(PausePage) {
    t.Field("transSurrenderBtn", &PausePage::transSurrenderBtn);
}
WEFT_REGISTER(PausePage);

std::vector<std::string> PausePage::TargetTexts() {
    const LocalUserProfile& choice = *LocalUserProfile::inst();
    std::vector<std::string> texts;
    if (choice.GameMode == GameMode::Normal) {
        for (const LevelRewardInfo& row : PageTexts::LevelRows(choice.LevID))
            texts.push_back(PageTexts::SubtaskText(row.cond, row.Val));
    } else if (choice.GameMode == GameMode::Dare) {
        texts.push_back(LanguageManager::Text("DareMainTarget"));
    }
    return texts;
}

void PausePage::DisplayTarget() {
    SKIRMISH_PATCHABLE(PausePage, DisplayTarget);
    const std::vector<std::string> texts = TargetTexts();
    // A level without sub-tasks shows no heading over an empty list.
    if (texts.empty()) return;
    TargetHint(LanguageManager::Text("MissionTarget"));
    const int n = static_cast<int>(texts.size());
    // Items are fetched by index and the surplus is pruned afterwards, so a list of 3 texts fills
    // indices 0 to 2 and keeps nothing behind them.
    for (int i = 0; i < n; ++i)
        UIDataUtils::GetWeftCollectionItem<SingleTextModel>(TargetDescList(), i)
            ->data(BBCodeColor::Convert2BBCodeColor(texts[static_cast<size_t>(i)], BBCodeColor::BC_TEXTGREY));
    UIDataUtils::PruneWeftCollection(TargetDescList(), n);
    // Only campaign sub-tasks carry icons; the dare target is text alone.
    if (LocalUserProfile::inst()->GameMode != GameMode::Normal) return;
    for (int i = 0; i < n; ++i)
        UIDataUtils::GetWeftCollectionItem<SingleTextModel>(TargetIconList(), i)->data(TargetIcon);
    UIDataUtils::PruneWeftCollection(TargetIconList(), n);
}

void PausePage::SetBtnEnable(bool isEnable) {
    SKIRMISH_PATCHABLE(PausePage, SetBtnEnable, isEnable);
    // The collider is switched along with the colour, because greying the text alone would still
    // let taps through.
    if (transSurrenderBtn)
        if (auto* collider = transSurrenderBtn->gameObject()->GetComponent<engine::UICollider>())
            collider->enabled(isEnable);
    const engine::Color color = isEnable ? engine::Color(1, 1, 1, 1) : BBCodeColor::BC_TEXTGREY;
    surrendbtnText(BBCodeColor::Convert2BBCodeColor(LanguageManager::Text("Surrender"), color));
}

void PausePage::OnCreate(const PageDataPtr&) {
    surrendbtnText(LanguageManager::Text("Surrender"));
    DisplayTarget();
}

void PausePage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    // When the data lacks the key the button is enabled; training passes false.
    SetBtnEnable(data->GetOr<bool>("SurrenderBtnStatus", true));
    // An online battle goes on behind the page.
    if (LocalUserProfile::inst()->GameMode != GameMode::Online) TimeEx::PauseTime();
}

void PausePage::OnFinishBringIn(const PageDataPtr& data) {
    BasePage::OnFinishBringIn(data);
    Messenger<>::Broadcast(CoreEvents::StopGame);
}

void PausePage::ClickClose() {
    SKIRMISH_PATCHABLE(PausePage, ClickClose);
    Hide();
    TimeEx::ResumeTime();
}

void PausePage::OnTapResume() {
    SKIRMISH_PATCHABLE(PausePage, OnTapResume);
    TimeEx::ResumeTime();
    Hide();
}

void PausePage::OnTapSurrender() {
    SKIRMISH_PATCHABLE(PausePage, OnTapSurrender);
    const FightStatusDataMgr* status = BattleView::Status();
    // A battle already finished, or one without a TeamA, cannot be surrendered; the page then
    // stays open.
    if ((status && status->IsFinished()) || !TeamA::IsExist()) return;
    // The page is hidden before FinishFight, which starts the way to the result page.
    Hide();
    // Time stays paused: the result page resumes it when the player leaves.
    TeamA::Inst()->FinishFight(BattleResult::Lose, 1.0f);
}

/*
 * Shows achievements in three places: a page with one row per kind, a pop-up that plays new
 * unlocks in turn, and a badge dot. Rows are filled from the tier definitions and the player's
 * state in AchievementManager, and filled again when the profile update message arrives. The
 * pop-up is fed through a hook on the manager; its ids wait in a queue that one loop empties,
 * while tween callbacks and tasks signal each other through the flags finished and starsFinished_.
 * The badge follows a message carrying the count.
 */
#include "game/frontend/achievements/AchievementPages.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/UIGrid.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UITweener.h"
#include "engine/scene/SceneObject.h"
#include "game/battle/field/teams/Teams.h"
#include "game/core/base/Json.h"
#include "game/core/events/Messenger.h"
#include "game/core/sound/So.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/seams/AchievementManager.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/online/client/Client.h"
#include "game/ui/bindings/ListBindings.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(AchievePage) {}
SK_REGISTER(AchievementPopPage) {
    t.Field("spritePositionTween", &AchievementPopPage::spritePositionTween)
        .Field("animations", &AchievementPopPage::animations);
}
SK_REGISTER(Badge_ReceiveAchi) {
    t.Field("relativeWidget", &Badge_ReceiveAchi::relativeWidget);
}
WEFT_REGISTER(AchievementModelItem);
WEFT_REGISTER(AchievementModel);
WEFT_REGISTER(AchievementPopPage);

namespace {

std::string KindName(AchievementUnlockType kind) {
    return AchievementDataMgr::TypeName(kind);
}

const std::vector<std::shared_ptr<const Achievement>>& Tiers(AchievementUnlockType kind) {
    return AchievementDataMgr::Inst().GetTiers(kind);
}

// Plays a tweener once more from the start of the chosen way, after `delay`, with a one-shot
// finished handler.
void Replay(engine::UITweener& t, bool forward, float delay, const char* name, std::function<void()> done) {
    engine::EventDelegate d(&t, name, std::move(done));
    d.oneShot(true);
    t.SetOnFinished(d);
    t.delay = delay;
    t.animationCurve = engine::UITweener::StraightLine();
    // The sign is the direction, and it is rebuilt from the magnitude so that an earlier run the
    // other way does not matter.
    t.mAmountPerDelta = forward ? std::fabs(t.mAmountPerDelta) : -std::fabs(t.mAmountPerDelta);
    t.mStarted = false;
    if (forward) t.ResetToBeginning();
    t.Play(forward);
}

}  // namespace

// ---- the achievement page ---------------------------------------------------------------------------

AchievementCondition AchievePage::GetUserCondition(const Achievement& achievement) {
    const int counter = AchievementManager::Counter(achievement.type);
    AchievementCondition c;
    // A condition of 0 or less counts as fulfilled, which also avoids dividing by zero.
    const float progress = achievement.condition > 0
                               ? static_cast<float>(counter) / static_cast<float>(achievement.condition)
                               : 1.0f;
    // Only the bar is limited: a counter of 15 against 10 gives progress 1 but the text "15/10".
    c.progress = std::clamp(progress, 0.0f, 1.0f);
    c.progressText = std::to_string(counter) + "/" + std::to_string(achievement.condition);
    c.desc = LocalizeUtils::GetAchievementDesc(KindName(achievement.type),
                                               {std::to_string(achievement.condition)});
    return c;
}

void AchievementModelItem::Fill(AchievementUnlockType kind,
                                const std::vector<std::shared_ptr<const Achievement>>& tiers) {
    const AchievementManager& state = AchievementManager::inst();
    const int count = static_cast<int>(tiers.size());
    int n = 0;
    // Walks the tiers from the first and stops at the first one unfinished or uncollected, so the
    // fields end up describing that tier, or the last one when all are collected. With three tiers
    // and the first collected, an unfinished second gives n = 1, a finished but uncollected second
    // gives n = 2.
    for (int t = 0; t < count; ++t) {
        const Achievement& tier = *tiers[static_cast<size_t>(t)];
        const AchievementCondition c = AchievePage::GetUserCondition(tier);
        AchievementId = tier.id;
        Desc(c.desc);
        ProgressText(c.progressText);
        ItemName(LanguageManager::Text("AchiName_" + KindName(kind)));
        Reward(tier.reward);
        Gold(tier.gold);
        if (!state.IsAchievementCompleted(tier.id)) {
            Progress(c.progress);
            CanReceiveReward(false);
            AchievementCompleted(false);
            ProgressVisible(true);
            n = t;
            break;
        }
        if (!state.IsAchievementReceived(tier.id)) {
            Progress(1);
            CanReceiveReward(true);
            AchievementCompleted(false);
            ProgressVisible(false);
            n = t + 1;
            break;
        }
        if (t == count - 1) {
            Progress(1);
            ProgressText(LanguageManager::Text("AchievementCompleted"));
            AchievementCompleted(true);
            CanReceiveReward(false);
            ProgressVisible(false);
            n = count;
        }
    }
    // StartNum is 3 for a finished kind however many tiers it has, so a single finished tier gives
    // 3, not 1.
    StartNum(n == count ? 3 : n);
    // With three tiers, a finished last tier gives StartNum 3, so the reward stays visible there
    // only while it can be collected.
    IsDisplayReward(CanReceiveReward() || StartNum() < count);
}

void AchievementModelItem::ClickReceive() {
    if (!CanReceiveReward()) return;
    // Cleared before the request, so a second click returns at the check above and sends nothing.
    CanReceiveReward(false);
    Client::RequestWithoutMask("ReceiveAchievmentReward", Json::array({AchievementId}));
    Pages::PageController::inst()->ShowPopPage(
        "PromptMsgPage", PageData::Hash("text", LanguageManager::Text("RewardMsg", {Reward(), Gold()}),
                                        "color", UIDataUtils::GREEN_TXT_COLOR, "sustain", 3.0f));
}

void AchievementModel::ClickClose() {
    if (page) page->Hide();
}

void AchievePage::Awake() {
    ItemListPage::Awake();
    model.page = this;
    if (Weft::WidgetRootContext* view = View()) view->SetContext(&model);
    // The list's clipping panel draws above the page's own.
    for (PanelDepthController* c : gameObject()->GetComponentsInChildren<PanelDepthController>())
        if (!c->parent) c->parent = GetComponent<engine::UIPanel>();
}

void AchievePage::OnCreate(const PageDataPtr&) {
    model.Title(LanguageManager::Text("AchievementTitle"));
    model.Msg(LanguageManager::Text("AchievementMsg"));
}

void AchievePage::OnEnable() {
    ItemListPage::OnEnable();
    // Paired with OnDisable, which must name the same object and method to remove it; a disabled
    // page gets no updates.
    Messenger<>::AddListener(ProfileEvents::UserProfileUpdate, ::Callback<>(this, &AchievePage::UpdatePage));
}

void AchievePage::OnDisable() {
    ItemListPage::OnDisable();
    Messenger<>::RemoveListener(ProfileEvents::UserProfileUpdate,
                                ::Callback<>(this, &AchievePage::UpdatePage));
}

void AchievePage::OnBringIn(const PageDataPtr& data) {
    ItemListPage::OnBringIn(data);
    UpdatePage();
}

void AchievePage::UpdatePage() {
    if (gameObject()->activeInHierarchy()) StartTask(BuildRows());
}

engine::Task AchievePage::BuildRows() {
    for (int k = 1; k <= AchievementManager::KindCount; ++k) {
        const auto kind = static_cast<AchievementUnlockType>(k);
        // Kinds count from 1 and rows from 0, so the enum values must run without gaps from 1 to
        // KindCount.
        UIDataUtils::GetWeftCollectionItem<AchievementModelItem>(model.Table(), k - 1)
            ->Fill(kind, Tiers(kind));
    }
    if (engine::UIGrid* g = grid.get()) {
        co_await engine::EndOfFrame();
        g->RepositionLater();
    }
    if (auto* content = dynamic_cast<ListItemContent*>(listItemContent.get())) {
        co_await engine::EndOfFrame();
        content->Init(AchievementManager::KindCount - 1);
    }
}

// ---- the unlock pop-up ------------------------------------------------------------------------------

void AchievementPopPage::Install() {
    AchievementManager::popNewUnlocked.Install(&AchievementPopPage::PopNewUnlockedAchievements);
}

void AchievementPopPage::PopNewUnlockedAchievements(std::deque<std::string>& queue) {
    // Returning here leaves the queue as it was, so the ids can still be shown by a later call.
    if (!LevelManager::IsInLevel2() && !TeamA::IsExist()) return;
    Pages::PageController* pages = Pages::PageController::inst();
    if (!pages) return;
    if (pages->IsPopPageActive(Name))
        if (engine::SceneObject* shown = pages->GetActivePage(Name))
            if (auto* page = shown->GetComponent<AchievementPopPage>()) {
                // The page's running loop tests its queue after each achievement, so ids added at
                // the back are played without a second page.
                page->newUnlockedAchievementIds.insert(page->newUnlockedAchievementIds.end(), queue.begin(),
                                                       queue.end());
                queue.clear();
                return;
            }
    Json ids = Json::array();
    for (const std::string& id : queue) ids.push_back(id);
    queue.clear();
    pages->ShowPopPage(Name, PageData::Hash("depth", Depth, "newUnlockedAchievementIds", ids));
}

void AchievementPopPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    if (data && data->Is<Json>("newUnlockedAchievementIds"))
        for (const Json& id : data->Get<Json>("newUnlockedAchievementIds"))
            if (id.is_string()) newUnlockedAchievementIds.push_back(id.get<std::string>());
    // Taken out so that bringing the page in again with the same data does not queue the ids
    // twice.
    if (data) data->Remove("newUnlockedAchievementIds");
    // Ends a loop still running; two would take ids from one queue and share the same flags.
    StopAllTasks();
    StartTask(DisplayLoop());
}

void AchievementPopPage::OnDisable() {
    // Ids not yet played stay queued for the next OnBringIn; OnDestroy is what drops them.
    StopAllTasks();
    BasePage::OnDisable();
}

void AchievementPopPage::OnDestroy() {
    newUnlockedAchievementIds.clear();
    BasePage::OnDestroy();
}

engine::Task AchievementPopPage::DisplayLoop() {
    while (!newUnlockedAchievementIds.empty()) {
        std::string id = std::move(newUnlockedAchievementIds.front());
        newUnlockedAchievementIds.pop_front();
        co_await Play(std::move(id));
        co_await engine::WaitRealSeconds(1.0f);
        co_await engine::NextFrame();
    }
    Hide();
}

engine::Task AchievementPopPage::Play(std::string id) {
    if (So* sound = So::und()) sound->PlayeUIClip("Achievement");
    finished = false;
    currentId = id;
    if (auto def = AchievementDataMgr::Inst().GetAchievement(id)) {
        const auto& tiers = Tiers(def->type);
        // Compares pointers, so both calls must give the same Achievement object, not an equal
        // copy.
        auto at = std::ranges::find(tiers, def);
        // The second of three tiers gives 2 stars; a kind with a single tier gives 3, matching
        // Fill.
        if (at != tiers.end()) index = tiers.size() == 1 ? 3 : static_cast<int>(at - tiers.begin()) + 1;
        AchievementName(LanguageManager::Text("AchiName_" + KindName(def->type)));
    }
    for (const auto& star : animations)
        if (star) star->gameObject()->SetActive(false);
    if (engine::TweenPosition* banner = spritePositionTween.get()) {
        // The stars wait for the banner's arrival; StarSequence later has finished set, which ends
        // the loop below.
        Replay(*banner, true, 0, "StarSequence", [this] { StartTask(StarSequence()); });
    } else {
        StartTask(StarSequence());
    }
    while (!finished) co_await engine::NextFrame();
}

engine::Task AchievementPopPage::StarSequence() {
    static constexpr float waits[] = {0, 0.2f, 0.2f};
    // With no stars no clip would report back, so the flag starts out true and the wait below ends
    // at once.
    starsFinished_ = index <= 0;
    starsStarted_ = 0;
    const int stars = std::min<int>(index, static_cast<int>(animations.size()));
    for (int i = 0; i < stars; ++i) {
        if (i < 3 && waits[i] > 0) co_await engine::WaitRealSeconds(waits[i]);
        engine::UITweener* clip = animations[static_cast<size_t>(i)].get();
        if (!clip) continue;
        clip->gameObject()->SetActive(true);
        ++starsStarted_;
        clip->ignoreTimeScale = true;
        Replay(*clip, true, 0, "StarDone", [this] {
            // Counts starts, not ends: with index 3, a clip that ends after two have started sets
            // the flag.
            if (starsStarted_ >= index - 1) starsFinished_ = true;
        });
    }
    // With fewer clips than stars the count might not be reached, for example 1 start against the
    // 2 needed for index 3, and the wait would not end.
    if (stars < index) starsFinished_ = true;
    while (!starsFinished_) co_await engine::NextFrame();
    co_await engine::WaitRealSeconds(0.2f);
    if (engine::TweenPosition* banner = spritePositionTween.get()) {
        // The banner waits 1 second, runs back, and its end lets Play return for the next id.
        Replay(*banner, false, 1, "BannerOut", [this] { finished = true; });
    } else {
        finished = true;
    }
}

// ---- the badge ----------------------------------------------------------------------------------------

void Badge_ReceiveAchi::Awake() {
    // Registered in Awake and removed in OnDestroy, so the dot is kept current while this object
    // is disabled.
    Messenger<int>::AddListener(AchievementEvents::AchievementBadgeUpdated,
                                ::Callback<int>(this, &Badge_ReceiveAchi::OnBadgeUpdated));
}

void Badge_ReceiveAchi::OnDestroy() {
    Messenger<int>::RemoveListener(AchievementEvents::AchievementBadgeUpdated,
                                   ::Callback<int>(this, &Badge_ReceiveAchi::OnBadgeUpdated));
}

void Badge_ReceiveAchi::Start() {
    // Fetches the present count, as the message brings later changes only.
    OnBadgeUpdated(AchievementManager::inst().AchievementBadge());
}

void Badge_ReceiveAchi::OnBadgeUpdated(int count) {
    if (engine::SceneObject* dot = relativeWidget.get()) dot->SetActive(count > 0);
}

#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/data/tables/AchievementDataMgr.h"
#include "game/frontend/menu/CommonUIAnim.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/pages/SubPage.h"

namespace engine {
class TweenPosition;
class UITweener;
class UIWidget;
}  // namespace engine
class AchievePage;

// What one tier of an achievement stands at for the player.
struct AchievementCondition {
    float progress = 0;  // within [0, 1]
    std::string progressText;
    std::string desc;
};

// One row of the achievement page: the tier of a kind that is shown, its progress and reward.
class AchievementModelItem : public CommonItemModel {
    WEFT_CONTEXT(AchievementModelItem, CommonItemModel)
    WEFT_PROPERTY(StartNum, int)
    WEFT_PROPERTY(Progress, float)
    WEFT_PROPERTY(ProgressText, std::string)
    WEFT_PROPERTY(Desc, std::string)
    WEFT_PROPERTY(Reward, int)
    WEFT_PROPERTY(Gold, int)
    WEFT_PROPERTY(CanReceiveReward, bool)
    WEFT_PROPERTY(AchievementReceived, bool)
    WEFT_PROPERTY(BKGSprite, std::string)
    WEFT_PROPERTY(TextVisible, bool)
    WEFT_PROPERTY(AchievementCompleted, bool)
    WEFT_PROPERTY(ProgressVisible, bool)
    WEFT_PROPERTY(IsDisplayReward, bool)
public:
    std::string AchievementId;

    // Claims the tier's reward from the server, once until the row is built again.
    void ClickReceive();
    WEFT_COMMAND(ClickReceive)

    // Fills the row for the kind's tiers against the player's state.
    void Fill(AchievementUnlockType kind, const std::vector<std::shared_ptr<const Achievement>>& tiers);
};

// The achievement page's view model: one row per kind, kind k on row k - 1.
class AchievementModel : public Weft::Context {
    WEFT_CONTEXT(AchievementModel, Weft::Context)
    WEFT_PROPERTY(Title, std::string)
    WEFT_PROPERTY(Msg, std::string)
    WEFT_COLLECTION(Table, AchievementModelItem)
public:
    AchievePage* page = nullptr;

    void ClickClose();
    WEFT_COMMAND(ClickClose)
};

// "Achieve_Page": the list of achievement kinds, rebuilt at each bring-in and profile update.
class AchievePage : public ItemListPage {
    SK_COMPONENT(AchievePage, ItemListPage)
public:
    static constexpr const char* Name = "Achieve_Page";
    AchievementModel model;

    // The kind's counter against a tier's condition; a condition of 0 or less counts as reached.
    static AchievementCondition GetUserCondition(const Achievement& achievement);
    void UpdatePage();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnCreate(const PageDataPtr& data) override;
    void OnBringIn(const PageDataPtr& data) override;

private:
    engine::Task BuildRows();
};

// "AchievementPop": newly unlocked achievements, one banner after the other with their stars.
class AchievementPopPage : public BasePage {
    SK_COMPONENT(AchievementPopPage, BasePage)
    WEFT_CONTEXT(AchievementPopPage, BasePage)
    WEFT_PROPERTY(AchievementName, std::string)
public:
    static constexpr const char* Name = "AchievementPop";
    static constexpr int Depth = 1001;

    engine::Ref<engine::TweenPosition> spritePositionTween;
    // One clip per star, played on real time.
    std::vector<engine::Ref<engine::UITweener>> animations;
    int index = -1;
    std::deque<std::string> newUnlockedAchievementIds;
    bool finished = false;
    std::string currentId;  // the banner's

    // Shows the queue's ids when the current scene allows pop-ups (the main menu, a battle): into
    // the running pop-up's queue, else a new showing. Elsewhere the queue is left as it is.
    static void PopNewUnlockedAchievements(std::deque<std::string>& queue);
    // Installs the pop-up for the achievements of this World.
    static void Install();

    void OnDisable() override;
    void OnDestroy() override;

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;

private:
    engine::Task DisplayLoop();
    engine::Task Play(std::string id);
    engine::Task StarSequence();
    bool starsFinished_ = false;
    int starsStarted_ = 0;
};

// The red dot on the main page's achievement button, shown while rewards wait.
class Badge_ReceiveAchi : public engine::Behaviour {
    SK_COMPONENT(Badge_ReceiveAchi, engine::Behaviour)
public:
    engine::Ref<engine::SceneObject> relativeWidget;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnBadgeUpdated(int count);
};

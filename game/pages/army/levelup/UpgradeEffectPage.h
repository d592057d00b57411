#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class SceneObject;
class Transform;
class UIGrid;
class UILabel;
class UISprite;
}  // namespace engine

// The parts of one reward row of the level-up page (template "Widgets/RewardItem").
struct RewardModel {
    RewardModel(engine::Transform* transform, engine::UISprite* iconSprite, engine::UISprite* bgSprite,
                engine::UILabel* labelText, engine::UILabel* labelVal)
        : transform(transform),
          iconSprite(iconSprite),
          bgSprite(bgSprite),
          labelText(labelText),
          labelVal(labelVal) {}
    engine::Transform* transform;
    engine::UISprite* iconSprite;
    engine::UISprite* bgSprite;
    engine::UILabel* labelText;
    engine::UILabel* labelVal;
};

// The pop page that announces a rise of the player's level: the towers' hit points and damage
// per second before and the increase counted up, the level's gold, the units and queue slots the
// level brings. It closes only once the counting is done, and changes nothing itself.
class UpgradeEffectPage : public BasePage {
    SK_COMPONENT(UpgradeEffectPage, BasePage)
    WEFT_CONTEXT(UpgradeEffectPage, BasePage)
    WEFT_PROPERTY(levelText, std::string)
    WEFT_PROPERTY(goldText, std::string)
    WEFT_PROPERTY(oldlifeText, std::string)
    WEFT_PROPERTY(addlifeText, std::string)
    WEFT_PROPERTY(olddamageText, std::string)
    WEFT_PROPERTY(adddamageText, std::string)
    WEFT_PROPERTY(OldSecLiftText, std::string)
    WEFT_PROPERTY(AddSecLiftText, std::string)
    WEFT_PROPERTY(OldSecDamageText, std::string)
    WEFT_PROPERTY(AddSecDamageText, std::string)
public:
    static constexpr const char* Name = "UpgradeEffect_Page";
    static constexpr const char* RowTemplate = "Widgets/RewardItem";
    static constexpr float CountSeconds = 1.5f;

    engine::Ref<engine::UIGrid> rewardGrid;
    engine::Ref<engine::SceneObject> transGoldReward;

    void ClickClose();
    WEFT_COMMAND(ClickClose)

    void Refresh();
    engine::Task UpdateValue(int begin, int end, float duration, Weft::Property<std::string>& target);
    engine::Task UpdateValueFloat(float begin, float end, float duration,
                                  Weft::Property<std::string>& target);
    void RefreshRewardList(const std::vector<std::string>& codes);
    void AddSlotReward(int count, const std::string& keyname);
    // A row from `old`, or a new one from the template; none when the template cannot be loaded.
    std::unique_ptr<RewardModel> CreateReawardItem(engine::Transform* old);

    bool IsCanClick() const { return isCanClick; }

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;

private:
    // "+" and the value from begin to end over the duration of fixed-step time, then the end.
    engine::Task CountUp(float begin, float end, float duration, Weft::Property<std::string>& target,
                         std::string (*text)(float));
    void AddRow(RewardModel& row);

    std::vector<engine::Ref<engine::Transform>> unusedList;
    bool isCanClick = false;
};

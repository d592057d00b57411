#pragma once
#include <string>

#include "game/ui/binding/SingleTextModel.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class UIGrid;
}

// The result pages: the last screen of a battle, over the battlefield. Each shows what the settled
// battle status holds, computed once per showing; when its bring-in has finished it releases the
// result post, and from then on its close button leaves the battle. Patchable.

// Training and campaign battles: the title, one row per sub-task, the gold.
class GameOver_NormalOrDare : public BasePage {
    SK_COMPONENT(GameOver_NormalOrDare, BasePage)
    WEFT_CONTEXT(GameOver_NormalOrDare, BasePage)
    WEFT_PROPERTY(titleText, std::string)
    WEFT_COLLECTION(iconList, SingleTextModel)
    WEFT_COLLECTION(taskList, SingleTextModel)
    WEFT_PROPERTY(RewardGold, int)
    WEFT_PROPERTY(zombieresText, std::string)
    WEFT_PROPERTY(rewardmedalText, std::string)
    WEFT_PROPERTY(rewardsecretText, std::string)
    WEFT_PROPERTY(noneVisible, bool)
public:
    SKIRMISH_PATCHABLE_CLASS(GameOver_NormalOrDare);
    std::string Icon1 = "Icon_Aims_Mission1";  // a completed sub-task
    std::string Icon2 = "Icon_Aims_Mission2";  // one not completed

    void ClickClose();
    WEFT_COMMAND(ClickClose)
    void RefreshNormalOrDareRes();

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;
    void OnFinishBringIn(const PageDataPtr& data) override;
};

// Online battles: the title, gold, medals and intel (its row only when some was won).
class GameOver_Online : public BasePage {
    SK_COMPONENT(GameOver_Online, BasePage)
    WEFT_CONTEXT(GameOver_Online, BasePage)
    WEFT_PROPERTY(Title, std::string)
    WEFT_PROPERTY(RewardGold, int)
    WEFT_PROPERTY(RewardMedal, int)
    WEFT_PROPERTY(RewardIntel, int)
public:
    SKIRMISH_PATCHABLE_CLASS(GameOver_Online);
    engine::Ref<engine::UIGrid> rewardGrid;
    engine::Ref<engine::SceneObject> rewardIntelObj;

    void ClickClose();
    WEFT_COMMAND(ClickClose)
    void RefreshOnlineRes();

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;
    void OnFinishBringIn(const PageDataPtr& data) override;
};

// Zombie battles (the wave reached) and dare battles (the main target), on one template.
class GameOver_Zombie : public BasePage {
    SK_COMPONENT(GameOver_Zombie, BasePage)
    WEFT_CONTEXT(GameOver_Zombie, BasePage)
    WEFT_PROPERTY(titleText, std::string)
    WEFT_PROPERTY(zombieresText, std::string)
    WEFT_PROPERTY(RewardGold, int)
public:
    SKIRMISH_PATCHABLE_CLASS(GameOver_Zombie);

    void ClickClose();
    WEFT_COMMAND(ClickClose)
    void RefreshZombieRes();
    void RefreshDareRes();

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;
    void OnFinishBringIn(const PageDataPtr& data) override;
};

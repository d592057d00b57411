#pragma once
#include <string>
#include <vector>

#include "game/ui/binding/SingleTextModel.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class Transform;
}

// The battle's pause page: it stops game time (online battles run on behind it), lists the
// battle's mission targets and offers resume or surrender. Two templates carry it: "PausePageEx"
// for normal battles and "PausePage" for every other mode. Patchable.
class PausePage : public BasePage {
    SK_COMPONENT(PausePage, BasePage)
    WEFT_CONTEXT(PausePage, BasePage)
    WEFT_PROPERTY(titleText, std::string)
    WEFT_PROPERTY(surrendbtnText, std::string)
    WEFT_PROPERTY(TargetHint, std::string)
    WEFT_COLLECTION(TargetIconList, SingleTextModel)
    WEFT_COLLECTION(TargetDescList, SingleTextModel)
public:
    SKIRMISH_PATCHABLE_CLASS(PausePage);
    static inline const std::string TargetIcon = "Icon_Aims_Mission2";

    // The surrender button; its collider takes the taps.
    engine::Ref<engine::Transform> transSurrenderBtn;

    void ClickClose();
    void OnTapResume();
    void OnTapSurrender();
    WEFT_COMMAND(ClickClose)
    WEFT_COMMAND(OnTapResume)
    WEFT_COMMAND(OnTapSurrender)

    void SetBtnEnable(bool isEnable);
    // The targets of the battle's mode, once per page object.
    void DisplayTarget();
    // The target texts of the current mode, uncoloured: a normal level's sub-tasks, the dare
    // battle's main target, nothing in the other modes.
    static std::vector<std::string> TargetTexts();

protected:
    void OnCreate(const PageDataPtr& data) override;
    void OnBringIn(const PageDataPtr& data) override;
    void OnFinishBringIn(const PageDataPtr& data) override;
};

#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class UIPanel;
}
class UISpriteAnimationExtend;

// The equipment screen's help course: the screen darkened, a hand that presses, slides from
// `beginPos` to `endPos` and lets go, then everything cleared and the hand back at its start. No
// caller in code: templates and scripts start it by name. The first course of a World is the one
// the static operations drive.
class EquiptCfgHelper : public engine::Behaviour {
    SK_COMPONENT(EquiptCfgHelper, engine::Behaviour)
public:
    static constexpr int PanelDepth = 101;
    static constexpr int MaskDepth = 100;
    static constexpr float MaskAlpha = 0.5f;
    static constexpr float SlideTime = 2;

    engine::Ref<engine::Transform> beginPos;
    engine::Ref<engine::Transform> endPos;
    engine::Ref<UISpriteAnimationExtend> uiAnimation;
    engine::Ref<engine::Transform> transHelper;
    engine::Ref<engine::UIPanel> panel;

    // The course of this World, or null before one wakes.
    static EquiptCfgHelper* _instance();
    static void BeginHelpCourse();
    static void MoveToLeft();
    void OnFinishedMoveto();
    // The message "BeginHelpCourse" of a template's button or a script: the static course start.
    void BeginHelpCourseByName();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    UISpriteAnimationExtend* Animation();
};

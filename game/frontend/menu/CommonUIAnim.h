#pragma once
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/resources/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ui/binding/Context.h"

namespace engine {
class UIWidget;
}

// Timings of a panel's mask fade and pop-in.
struct AnimationParam {
    engine::Vector2 maskRange{0.8f, 0};  // start and end alpha of the mask
    float maskDuration = 1;
    float maskDelay = 0;
    engine::Vector2 scaleRange{1.8f, 1};  // x: the entries' start scale
    float scaleDelay = 0.2f;
    float scaleDuration = 0.5f;
    float scaleDelayDuration = 0.2f;  // added per entry
};

// A main-menu panel whose entries (the children of `container`, a row of equal cells) pop in after
// the mask fades, fly off to the sides around a tapped entry, and fly back when it is shown again.
class CommonUIAnim : public engine::Behaviour {
    SK_COMPONENT(CommonUIAnim, engine::Behaviour)
public:
    std::string acSwitch;
    AnimationParam animationParams;
    engine::Ref<engine::SceneObject> container;
    engine::Ref<engine::UIWidget> mainPage;
    engine::Ref<engine::SceneObject> uiCamera, spriteTitle;
    std::vector<float> positionX;
    float cellWidth = 0;
    bool isFirst = true;
    bool istoOut = true;
    bool isPlaying = false;
    static inline const engine::Color TRANSPARENT{1, 1, 1, 1};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override {}

    void InitData();
    void EnterAnimation();
    void MainmenuFirstInAnimate();
    void showChild(engine::SceneObject* entry);
    void MainmenuClickAnimate(engine::SceneObject* entry);
    void MainmenuInOutAnimate(engine::SceneObject* entry, std::function<void()> action);
    float GetTargetX(engine::SceneObject* entry, bool isLeft) const;
    void ScaleToOne(engine::SceneObject* entry);
    void OnfinishEnterAnimate() { isPlaying = false; }
    void OnClickEnter() {}

private:
    std::vector<engine::SceneObject*> Entries() const;
};

// A list item with a name and a sprite, the base of the leaderboard and achievement items.
class CommonItemModel : public Weft::Context {
    WEFT_CONTEXT(CommonItemModel, Weft::Context)
    WEFT_PROPERTY(ItemName, std::string)
    WEFT_PROPERTY(ItemSpriteName, std::string)
};

namespace engine {

// {"maskDuration": 0.5, ...}: keys left out keep the defaults.
template <>
struct FieldTraits<AnimationParam> : AssignCopy<AnimationParam> {
    static const char* Kind() { return "AnimationParam"; }
    static Json ToJson(const AnimationParam& v);
    static void FromJson(AnimationParam& v, const Json& j, FieldContext* ctx);
};

}  // namespace engine

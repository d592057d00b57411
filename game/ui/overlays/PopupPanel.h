#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/resources/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "engine/tween/Ease.h"

namespace engine {
class Transform;
class UIButton;
class UIGrid;
class UILabel;
class UIPanel;
class UISprite;
}  // namespace engine

// Timing and look of the popup panel, set in its template.
struct PopupPanelParam {
    float maskAlpha = 0.7f;
    float time = 0.3f;  // s, each scale tween
    float delayUp = 0.1f;
    float delayDown = 0;
    int panelDepth = 200;  // the mask lies one below
    engine::Ease easeUp = engine::Ease::OutBack;
    engine::Ease easyDown = engine::Ease::InBack;
};

// A light confirmation box living in a scene outside the page controller: a text, a cancel button and
// an optional OK button over the mask layer, scaled in with a spring and out with a swing. One panel a
// scene, driven through static operations so any code can raise it. Close requests are ignored until
// the scale-in is done; the OK callbacks belong to one showing.
class PopupPanel : public engine::Behaviour {
    SK_COMPONENT(PopupPanel, engine::Behaviour)
public:
    using Callback = std::function<void()>;
    static constexpr float HiddenScale = 0.01f;

    PopupPanelParam ppParams;
    engine::Ref<engine::UILabel> labelContent, labelCancel, labelOk;
    engine::Ref<engine::UISprite> spritePanel;  // the panel is visible while its object is active
    engine::Ref<engine::UIButton> btnOk;
    engine::Ref<engine::UIGrid> grids;
    engine::Ref<engine::UIPanel> panel;

    static PopupPanel* Instance();
    // Texts are shown as given; no okText shows the cancel button alone. Ignored while visible.
    static void Popup(const std::string& content, const std::string& cancelText,
                      const std::optional<std::string>& okText, Callback callback, bool isTapOtherclose);
    static void Popdown();
    // The mask layer and the panel at once, without tweens.
    static void SetVisible(bool isVisible);
    static bool isVisible();

    void OnTapCalcelBtn() { Popdown(); }
    void Hide() { SetVisible(false); }
    engine::Task HideOnFinish(float time);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static engine::Ref<PopupPanel> instance_;
    static engine::Ref<engine::Transform> transSprite_;
};

namespace engine {

// {"maskAlpha": 0.6, "easeUp": "OutBack", ...}: keys left out keep the record's defaults.
template <>
struct FieldTraits<PopupPanelParam> : AssignCopy<PopupPanelParam> {
    static const char* Kind() { return "PopupPanelParam"; }
    static Json ToJson(const PopupPanelParam& v);
    static void FromJson(PopupPanelParam& v, const Json& j, FieldContext* ctx);
};

}  // namespace engine

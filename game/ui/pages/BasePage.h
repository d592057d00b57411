#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/resources/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/ui/binding/ComponentContext.h"
#include "game/ui/bindings/WidgetBindings.h"
#include "game/ui/pages/PageData.h"

namespace engine {
class UITweener;
class TweenAlpha;
class TweenScale;
class TweenPosition;
class UIPanel;
class UIWidget;
class Collider2D;
}  // namespace engine
namespace Weft {
class WidgetRootContext;
}
class SubPage;

// How the page controller reaches a page.
class IPage {
public:
    virtual ~IPage() = default;
    virtual void Show(const std::string& pageName, int depth, PageDataPtr data) = 0;
    virtual void Hide(const std::string& pageName, PageDataPtr data) = 0;
    virtual void SetDepth(int depth) = 0;
};

// Adds the page's background and mask instances once.
class GUIMaker : public engine::Behaviour {
    SK_COMPONENT(GUIMaker, engine::Behaviour)
public:
    engine::TemplateRef topTemplate, bottomTemplate, BKGTemplate, MaskTemplate;
    engine::Ref<engine::SceneObject> topObject, bottomObject, BKGObject, MaskObject;
    bool inited = false;

    void Init();
    void Awake() override { Init(); }
};

// The page's mask: its alpha, whether taps on it are ignored, and whether it stops touches.
class UIMask : public engine::Behaviour {
    SK_COMPONENT(UIMask, engine::Behaviour)
public:
    engine::Ref<engine::UIWidget> widget;
    engine::Ref<engine::Collider2D> collider;
    // The mask's click binding, when the template has one: it takes `block` as its block flag.
    engine::Ref<Weft::WidgetOnClickBinding> clickBinding;

    void Alpha(float a);
    void Block(bool b);
    void ActiveCollider(bool on);
    // The block flag last set (the click binding's own when there is one).
    bool blocked() const;

    void Awake() override;

private:
    bool blocked_ = false;
};

// Keeps a child panel `depth` above its parent panel.
class PanelDepthController : public engine::Behaviour {
    SK_COMPONENT(PanelDepthController, engine::Behaviour)
public:
    engine::Ref<engine::UIPanel> parent;
    int depth = 0;
    engine::Ref<engine::UIPanel> myPanel;

    void UpdateDepth();
    void Awake() override;
    void Start() override { UpdateDepth(); }
};

// The base of every page: a scene component that is its own view model. The controller shows and
// hides it; it sets itself up once, applies the call's options, joins and leaves the controller's
// shown set, sets its depth and plays its tweeners forward or backward, counting them on real time.
// Patchable.
class BasePage : public Weft::ComponentContext, public IPage {
    SK_COMPONENT(BasePage, Weft::ComponentContext)
public:
    SKIRMISH_PATCHABLE_CLASS(BasePage);
    using Callback = std::function<void()>;

    std::map<std::string, engine::Ref<SubPage>> subPageMaps;
    std::vector<engine::Ref<engine::UITweener>> rootTweeners;
    std::vector<engine::Ref<engine::UITweener>> allNeedPlayTweener;
    engine::Ref<engine::TweenAlpha> tweenAlpha;
    engine::Ref<engine::TweenScale> tweenScale;
    engine::Ref<engine::TweenPosition> tweenPosition;
    bool dontTweenOnDismiss = false;
    engine::Ref<engine::UIPanel> panel;
    engine::Ref<UIMask> mask;
    engine::Ref<GUIMaker> maker;
    bool defaultTemplateTweenArg = false;
    std::string pageName;
    int depth = 0;
    bool inited = false;
    bool shown = false;
    // The caller's bag, shared (not a copy).
    PageDataPtr data;
    std::vector<std::string> subPageStack;
    bool isTweenIncludeChildren = false;
    int childrenTweenGroup = 0;
    std::vector<engine::Ref<engine::UITweener>> childrenTweeners;
    int bringInTweenersNum = 0;
    int dismissTweenerNum = 0;
    Callback onFinishBringInCallback;
    Callback onFinishDismissCallback;
    bool bringIn = false;
    bool dismiss = false;
    std::string currentSubPageName;

    void Show(const std::string& pageName, int depth, PageDataPtr data) override;
    void Hide(const std::string& pageName, PageDataPtr data) override;
    void SetDepth(int depth) override;
    void Hide();
    void Hide(PageDataPtr data) { Hide(pageName, std::move(data)); }
    virtual void SetUIOption(const PageData* data);
    void GoBack(const PageDataPtr& data);
    void ShowSubPage(const std::string& subPageName, const PageDataPtr& data);
    Weft::WidgetRootContext* View();
    static void SetActive(engine::SceneObject* object, bool state);
    // The page mask's tap (template "UIs/PageMask"): the controller hides the topmost pop page.
    void OnClickMask();

    WEFT_CONTEXT(BasePage, Weft::ComponentContext)
    WEFT_COMMAND(OnClickMask)

protected:
    virtual void OnCreate(const PageDataPtr& data) = 0;
    virtual void OnBringIn(const PageDataPtr& data);
    virtual void OnFinishBringIn(const PageDataPtr& data);
    virtual void OnDismiss(const PageDataPtr& data);
    virtual void OnFinishDismiss(const PageDataPtr& data);

    // The one-time set-up of the first show.
    void Init();
    void FinishBringIn();
    void FinishDismiss(const PageDataPtr& bag);
    // Every active PanelDepthController on or below the page recomputes its depth.
    void UpdatePanelDepths();

    friend class SubPage;

private:
    int LiveTweeners() const;
    void OnBringInTweenFinished();
    void OnDismissTweenFinished();
    // Plays one tweener; one on an inactive object cannot step, so it ends at once.
    void PlayTweener(engine::UITweener* t, bool forward, void (BasePage::*onFinished)());
    engine::Ref<engine::Transform> self_;
    engine::Ref<Weft::WidgetRootContext> view_;
};

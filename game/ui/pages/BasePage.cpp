/*
 * Drives a page from its first showing to its dismissal, with small components for the mask, the
 * background and panel depths. Show stores the bag, sets the page up once, applies the options,
 * activates the object and plays the tweeners; Hide applies its own options and plays them
 * backward. Finished tweeners lower a counter, and at zero the finish step runs the page's hook
 * and then a one-time callback. The bringIn and dismiss flags let a finish step through once per
 * start. Subclasses add their part in the virtual hooks called along the way.
 */
#include "game/ui/pages/BasePage.h"

#include <algorithm>

#include "engine/gui/UIPanel.h"
#include "engine/gui/UITweener.h"
#include "engine/gui/UIWidget.h"
#include "engine/physics/Collider2D.h"
#include "engine/resources/Instantiate.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "game/core/base/MyDebug.h"
#include "game/ui/binding/DataContext.h"
#include "game/ui/pages/PageController.h"
#include "game/ui/pages/SubPage.h"

SK_REGISTER(GUIMaker) {
    t.Field("topTemplate", &GUIMaker::topTemplate)
        .Field("bottomTemplate", &GUIMaker::bottomTemplate)
        .Field("BKGTemplate", &GUIMaker::BKGTemplate)
        .Field("MaskTemplate", &GUIMaker::MaskTemplate);
}

SK_REGISTER(UIMask) {
    t.Field("widget", &UIMask::widget)
        .Field("collider", &UIMask::collider)
        .Field("clickBinding", &UIMask::clickBinding);
}

SK_REGISTER(PanelDepthController) {
    t.Field("parent", &PanelDepthController::parent)
        .Field("depth", &PanelDepthController::depth)
        .Field("myPanel", &PanelDepthController::myPanel);
}

SK_REGISTER(BasePage) {
    t.Field("pageName", &BasePage::pageName).Field("depth", &BasePage::depth);
}

namespace {

using engine::UITweener;

engine::SceneObject* InstanceUnder(const engine::TemplateRef& t, engine::SceneObject* parent) {
    if (!t) return nullptr;
    engine::SceneObject* o = engine::Instantiate(*t, parent->transform(), false);
    o->transform()->localPosition({0, 0, 0});
    o->transform()->localScale(engine::Vector3::One());
    return o;
}

Pages::PageController* Controller() {
    return Pages::PageController::inst();
}

}  // namespace

// ---- the small components ----

void GUIMaker::Init() {
    // Both Awake and the page's Init call this, in either order; the flag makes the second call do
    // nothing. An object assigned beforehand is kept instead of a new instance.
    if (inited) return;
    inited = true;
    if (!BKGObject) BKGObject = InstanceUnder(BKGTemplate, gameObject());
    if (!MaskObject) MaskObject = InstanceUnder(MaskTemplate, gameObject());
}

void UIMask::Awake() {
    if (!widget) widget = GetComponent<engine::UIWidget>();
    if (!collider) collider = GetComponent<engine::Collider2D>();
    if (!clickBinding) clickBinding = GetComponent<Weft::WidgetOnClickBinding>();
}

void UIMask::Alpha(float a) {
    if (engine::UIWidget* w = widget.get()) w->alpha(a);
}

void UIMask::Block(bool b) {
    blocked_ = b;
    if (Weft::WidgetOnClickBinding* c = clickBinding.get()) c->block = b;
}

bool UIMask::blocked() const {
    if (const Weft::WidgetOnClickBinding* c = clickBinding.get()) return c->block;
    return blocked_;
}

void UIMask::ActiveCollider(bool on) {
    if (engine::Collider2D* c = collider.get()) c->enabled(on);
}

void PanelDepthController::Awake() {
    if (!myPanel) myPanel = GetComponent<engine::UIPanel>();
}

void PanelDepthController::UpdateDepth() {
    // The offset is relative: a parent at 20 and a depth of 3 give 23. A later change of the
    // parent's depth needs another call.
    if (myPanel && parent) myPanel->depth(parent->depth() + depth);
}

// ---- the page ----

void BasePage::OnClickMask() {
    if (Pages::PageController* c = Controller()) c->ClickMaskPage();
}

void BasePage::SetActive(engine::SceneObject* object, bool state) {
    if (object) object->SetActive(state);
}

Weft::WidgetRootContext* BasePage::View() {
    if (!view_) view_ = GetComponent<Weft::WidgetRootContext>();
    if (!view_) MyDebug::Debug::LogError("WidgetRootContext not exit");
    return view_.get();
}

// Runs within the first Show, after data is set. The tween keys read here (defaultPrefabTweenArg,
// tweenIncludeChildren, childrenTweenGroup) therefore count only in that first bag.
void BasePage::Init() {
    if (inited) return;
    const PageData& bag = *data;
    for (SubPage* sub : gameObject()->GetComponentsInChildren<SubPage>()) {
        sub->basePage = this;
        sub->pageName = pageName;
        // A sub-page without a name gets its owner but is neither registered nor hidden. Of two
        // with the same name, the later takes the map entry.
        if (sub->subPageName.empty()) continue;
        subPageMaps[sub->subPageName] = sub;
        SetActive(sub->gameObject(), false);
    }
    maker = GetComponent<GUIMaker>();
    // Must come before the search for UIMask below, because the mask may be part of an instance
    // made here.
    if (maker) maker->Init();
    panel = GetComponent<engine::UIPanel>();
    rootTweeners.clear();
    for (UITweener* t : gameObject()->GetComponents<UITweener>()) rootTweeners.emplace_back(t);
    mask = gameObject()->GetComponentInChildren<UIMask>();
    if (!rootTweeners.empty()) {
        if (bag.ContainsKey("defaultPrefabTweenArg"))
            defaultTemplateTweenArg = bag.Get<bool>("defaultPrefabTweenArg");
        for (const auto& ref : rootTweeners) {
            UITweener* t = ref.get();
            // Stays off until Show or Hide plays it, so that activating the page does not run it.
            t->enabled(false);
            t->ignoreTimeScale = true;
            if (auto* a = dynamic_cast<engine::TweenAlpha*>(t)) {
                tweenAlpha = a;
                // Unless defaultPrefabTweenArg is true, the prefab's own values give way to a
                // standard: fade 0 to 1, scale 0 to 1, no movement, each with a duration of 0.25
                // and no delay. Of several tweeners of one type, the last is the one kept in
                // tweenAlpha, tweenScale or tweenPosition, and only that one takes the options of
                // a call.
                if (!defaultTemplateTweenArg) a->from = 0, a->to = 1;
            } else if (auto* s = dynamic_cast<engine::TweenScale*>(t)) {
                tweenScale = s;
                if (!defaultTemplateTweenArg) s->from = {0, 0, 0}, s->to = {1, 1, 1};
            } else if (auto* p = dynamic_cast<engine::TweenPosition*>(t)) {
                tweenPosition = p;
                if (!defaultTemplateTweenArg) p->from = {0, 0, 0}, p->to = {0, 0, 0};
            } else {
                continue;
            }
            if (!defaultTemplateTweenArg) t->duration = 0.25f, t->delay = 0;
        }
        dontTweenOnDismiss = false;
    }
    if (mask) {
        mask->Block(false);
        mask->Alpha(0.8f);
        mask->ActiveCollider(true);
    }
    isTweenIncludeChildren = bag.GetOr<bool>("tweenIncludeChildren", false);
    childrenTweeners.clear();
    if (isTweenIncludeChildren && !bag.ContainsKey("childrenTweenGroup")) {
        MyDebug::Debug::LogError("want tween children but did not config children tween group!!!");
        isTweenIncludeChildren = false;
    } else if (isTweenIncludeChildren) {
        childrenTweenGroup = bag.GetInt("childrenTweenGroup");
        // A root tweener of that group is one of the root tweeners already: each plays and counts once.
        for (UITweener* t : gameObject()->GetComponentsInChildren<UITweener>()) {
            const bool isRoot = t->gameObject() == gameObject();
            if (t->tweenGroup == childrenTweenGroup && !isRoot) childrenTweeners.emplace_back(t);
        }
    }
    allNeedPlayTweener = rootTweeners;
    if (isTweenIncludeChildren)
        allNeedPlayTweener.insert(allNeedPlayTweener.end(), childrenTweeners.begin(), childrenTweeners.end());
    // inited is still false here, so a Hide called from OnCreate returns at once and SetDepth only
    // logs an error.
    OnCreate(data);
    inited = true;
}

void BasePage::Show(const std::string& name, int newDepth, PageDataPtr bag) {
    if (!bag) bag = std::make_shared<PageData>();
    const bool fromOwnSubPage = bag->ContainsKey("FromPage") && bag->ContainsKey("FromSubPage") &&
                                bag->Is<std::string>("FromPage") && bag->Get<std::string>("FromPage") == name;
    // A call from one of this page's own sub-pages goes a step deeper: the sub-page being left is
    // pushed for GoBack, and the new keys are merged into the existing data. Any other call
    // empties the stack and takes the caller's bag itself as data, so the null stripping below
    // changes the caller's object too.
    if (fromOwnSubPage && data) {
        subPageStack.push_back(bag->Get<std::string>("FromSubPage"));
        data->StripOneShotKeys().MergeStringKeysWithExclude(bag.get());
    } else {
        subPageStack.clear();
        data = bag;
    }
    data->StripKeysWithNullValues();
    pageName = name;
    Init();
    // Set before SetDepth, which refuses a page that is not shown.
    shown = true;
    // Takes this call's bag rather than data, so options merged in earlier are not applied again.
    SetUIOption(bag.get());
    bringIn = true;
    Controller()->AddShown(this);
    // The object has to be active before the tweeners play, or PlayTweener would end them at once.
    SetActive(gameObject(), true);
    OnBringIn(data);
    SetDepth(newDepth);
    if (allNeedPlayTweener.empty()) {
        FinishBringIn();
        return;
    }
    // Counted before any plays: one that ends at once must not finish the bring-in early.
    bringInTweenersNum = LiveTweeners();
    for (const auto& t : allNeedPlayTweener)
        if (t) PlayTweener(t.get(), true, &BasePage::OnBringInTweenFinished);
}

void BasePage::PlayTweener(UITweener* t, bool forward, void (BasePage::*onFinished)()) {
    // Set again for each play because one tweener serves both directions, and each direction has
    // its own counter.
    t->SetOnFinished(
        engine::EventDelegate(this, "OnTweenFinished", [this, onFinished] { (this->*onFinished)(); }));
    if (!t->gameObject()->activeInHierarchy()) {
        // It would never step: it stands at its end now and counts as finished.
        t->tweenFactor(forward ? 1.0f : 0.0f);
        t->Sample(t->tweenFactor(), true);
        (this->*onFinished)();
        return;
    }
    t->Play(forward);
}

int BasePage::LiveTweeners() const {
    return static_cast<int>(
        std::count_if(allNeedPlayTweener.begin(), allNeedPlayTweener.end(),
                      [](const engine::Ref<UITweener>& t) { return static_cast<bool>(t); }));
}

void BasePage::OnBringInTweenFinished() {
    if (--bringInTweenersNum <= 0) FinishBringIn();
}

void BasePage::OnDismissTweenFinished() {
    if (--dismissTweenerNum <= 0) FinishDismiss(data);
}

void BasePage::FinishBringIn() {
    if (!bringIn) return;
    bringIn = false;
    OnFinishBringIn(data);
    if (onFinishBringInCallback) {
        // Moved out and cleared before the call, so it runs once and may itself set a callback for
        // the next bring-in.
        Callback once = std::move(onFinishBringInCallback);
        onFinishBringInCallback = nullptr;
        once();
    }
}

void BasePage::Hide() {
    Hide(pageName, std::make_shared<PageData>());
}

void BasePage::Hide(const std::string&, PageDataPtr bag) {
    // A second Hide during the dismissal tweens ends here, because shown is cleared as soon as
    // they are started.
    if (!inited || !shown) return;
    if (!bag) bag = std::make_shared<PageData>();
    // Comes before dontTweenOnDismiss is read, so the hide bag itself can ask for a dismissal
    // without waiting for tweens.
    SetUIOption(bag.get());
    dismiss = true;
    OnDismiss(bag);
    if (allNeedPlayTweener.empty()) {
        FinishDismiss(bag);
        shown = false;
        return;
    }
    const bool jump = dontTweenOnDismiss;
    dismissTweenerNum = jump ? 0 : LiveTweeners();
    for (const auto& ref : allNeedPlayTweener) {
        UITweener* t = ref.get();
        if (!t) continue;
        if (jump) {
            // The empty callback replaces the counting one, since this path calls FinishDismiss
            // itself below.
            t->SetOnFinished(engine::EventDelegate(this, "OnJumpFinished", [] {}));
            t->ResetToBeginning();
            t->PlayReverse();
        } else {
            PlayTweener(t, false, &BasePage::OnDismissTweenFinished);
        }
    }
    if (jump) {
        FinishDismiss(bag);
        shown = false;
    } else {
        shown = false;
    }
}

void BasePage::FinishDismiss(const PageDataPtr& bag) {
    if (!dismiss) return;
    // The page leaves the shown set and goes inactive before the hook and the callback run, so
    // both already find it gone.
    Controller()->RemoveShown(this);
    dismiss = false;
    SetActive(gameObject(), false);
    OnFinishDismiss(bag);
    if (onFinishDismissCallback) {
        Callback once = std::move(onFinishDismissCallback);
        onFinishDismissCallback = nullptr;
        once();
    }
}

void BasePage::SetDepth(int newDepth) {
    SKIRMISH_PATCHABLE(BasePage, SetDepth, newDepth);
    if (!inited || !shown) {
        MyDebug::Debug::LogError("not inited or shown");
        return;
    }
    if (panel) panel->depth(newDepth);
    depth = newDepth;
    UpdatePanelDepths();
}

void BasePage::UpdatePanelDepths() {
    for (PanelDepthController* c : gameObject()->GetComponentsInChildren<PanelDepthController>())
        c->UpdateDepth();
}

// Applies one call's options, for Show and Hide alike. The block flag and the collider fall back
// to false and true when their keys are absent, while the mask's alpha and the tween values keep
// what an earlier call set: an alphaDuration of 1 in one show still holds in the next show without
// the key.
void BasePage::SetUIOption(const PageData* bag) {
    if (!bag) return;
    if (mask) {
        if (bag->ContainsKey("alpha")) mask->Alpha(bag->GetFloat("alpha"));
        mask->Block(bag->GetOr<bool>("block", false));
        mask->ActiveCollider(bag->GetOr<bool>("activeCollider", true));
    }
    auto number = [bag](const char* key, float& into) {
        if (bag->ContainsKey(key)) into = bag->GetFloat(key);
    };
    auto vector = [bag](const char* key, engine::Vector3& into) {
        if (bag->ContainsKey(key)) into = bag->Get<engine::Vector3>(key);
    };
    if (engine::TweenAlpha* a = tweenAlpha.get()) {
        number("alphaFrom", a->from);
        number("alphaTo", a->to);
        number("alphaDuration", a->duration);
        number("alphaDelay", a->delay);
    }
    if (engine::TweenScale* s = tweenScale.get()) {
        vector("scaleFrom", s->from);
        vector("scaleTo", s->to);
        number("scaleDuration", s->duration);
        number("scaleDelay", s->delay);
    }
    if (engine::TweenPosition* p = tweenPosition.get()) {
        vector("positionFrom", p->from);
        vector("positionTo", p->to);
        number("positionDuration", p->duration);
        number("positionDelay", p->delay);
    }
    if (bag->ContainsKey("dontTweenOnDismiss")) dontTweenOnDismiss = bag->Get<bool>("dontTweenOnDismiss");
}

// Reopens the last sub-page on the stack within the page: with A, B stacked it opens B and leaves
// A. It runs the bring-in hooks but plays none of the page's tweeners; with an empty stack it does
// nothing.
void BasePage::GoBack(const PageDataPtr& bag) {
    if (subPageStack.empty()) return;
    data->StripOneShotKeys().MergeStringKeysWithExclude(bag.get()).StripKeysWithNullValues();
    const std::string back = subPageStack.back();
    subPageStack.pop_back();
    data->Add("FromPage", pageName);
    data->Add(PageData::SubPageKey, back);
    // Without this flag FinishBringIn below would return at once.
    bringIn = true;
    OnBringIn(data);
    FinishBringIn();
}

// An override that skips the base call, as the toast's does, opens no sub-page from the bag.
void BasePage::OnBringIn(const PageDataPtr& bag) {
    if (bag && bag->Is<std::string>(PageData::SubPageKey))
        ShowSubPage(bag->Get<std::string>(PageData::SubPageKey), bag);
}

void BasePage::OnFinishBringIn(const PageDataPtr&) {}

void BasePage::OnDismiss(const PageDataPtr& bag) {
    if (currentSubPageName.empty()) return;
    if (auto it = subPageMaps.find(currentSubPageName); it != subPageMaps.end() && it->second)
        it->second->OnDismiss(bag);
}

void BasePage::OnFinishDismiss(const PageDataPtr&) {}

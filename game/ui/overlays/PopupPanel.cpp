/*
 * Shows and closes the one popup panel of a scene. Popup fills in the texts, puts the mask below
 * and scales the sprite up; Popdown scales it back down and then calls Hide. The active flag of
 * the sprite's object is the only record of whether the panel is visible, so it stays set until
 * the scale-out is over. The lower part reads and writes the panel's settings as JSON.
 */
#include "game/ui/overlays/PopupPanel.h"

#include <utility>

#include "engine/gui/UIButton.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UISprite.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/Tweens.h"
#include "game/core/singletons/FirstInstance.h"
#include "game/ui/overlays/MaskPage.h"

// "Hide" closes at once, while "OnTapCalcelBtn" goes through Popdown and its tween. ppParams is a
// nested record, converted by the FieldTraits functions at the end.
SK_REGISTER(PopupPanel) {
    t.Field("ppParams", &PopupPanel::ppParams)
        .Field("labelContent", &PopupPanel::labelContent)
        .Field("labelCancel", &PopupPanel::labelCancel)
        .Field("labelOk", &PopupPanel::labelOk)
        .Field("spritePanel", &PopupPanel::spritePanel)
        .Field("btnOk", &PopupPanel::btnOk)
        .Field("grids", &PopupPanel::grids)
        .Field("panel", &PopupPanel::panel)
        .Message("OnTapCalcelBtn", &PopupPanel::OnTapCalcelBtn)
        .Message("Hide", &PopupPanel::Hide);
}

engine::Ref<PopupPanel> PopupPanel::instance_;
engine::Ref<engine::Transform> PopupPanel::transSprite_;

namespace {
const engine::Vector3 kShown{1, 1, 1};
const engine::Vector3 kHidden{PopupPanel::HiddenScale, PopupPanel::HiddenScale, 1};
}  // namespace

PopupPanel* PopupPanel::Instance() {
    return instance_.get();
}

// The claim has to come first, since SetVisible works on the registered instance. Without a
// spritePanel the cached transform stays null, and Popup and Popdown then do nothing.
void PopupPanel::Awake() {
    if (!ClaimFirstInstance(instance_, this, DuplicateGoes::Component)) return;
    transSprite_ = spritePanel ? spritePanel->transform() : nullptr;
    if (panel) panel->depth(ppParams.panelDepth);
    SetVisible(false);
}

void PopupPanel::OnDestroy() {
    // Only the registered panel clears the shared references; a duplicate going away leaves them
    // alone.
    if (instance_.get() != this) return;
    instance_ = nullptr;
    transSprite_ = nullptr;
}

void PopupPanel::SetVisible(bool isVisible) {
    MaskLayer::SetVisible(isVisible);
    PopupPanel* p = Instance();
    if (p && p->spritePanel) p->spritePanel->gameObject()->SetActive(isVisible);
}

bool PopupPanel::isVisible() {
    PopupPanel* p = Instance();
    return p && p->spritePanel && p->spritePanel->gameObject()->activeSelf();
}

void PopupPanel::Popup(const std::string& content, const std::string& cancelText,
                       const std::optional<std::string>& okText, Callback callback, bool isTapOtherclose) {
    PopupPanel* p = Instance();
    engine::Transform* t = transSprite_.get();
    // A request made while the panel is up or still scaling out is dropped, not queued, and its
    // callback never runs.
    if (!p || !t || isVisible()) return;
    const PopupPanelParam& pp = p->ppParams;
    t->localScale(kHidden);
    // The mask hides itself when tapped; only a tap-to-close popup goes down with it.
    MaskLayer::Mask(pp.panelDepth - 1, pp.maskAlpha,
                    isTapOtherclose ? Callback(&PopupPanel::Popdown) : nullptr, 0, true);
    SetVisible(true);
    if (p->labelContent) p->labelContent->text(content);
    if (p->labelCancel) p->labelCancel->text(cancelText);
    if (p->btnOk) {
        // Only a missing okText hides the button; an empty string still shows it, with a blank
        // label.
        p->btnOk->gameObject()->SetActive(okText.has_value());
        if (okText && p->labelOk) p->labelOk->text(*okText);
        if (okText && callback) p->btnOk->onClick.Add(engine::EventDelegate(p, "Popup", std::move(callback)));
    }
    // Laid out after the OK button has been switched, so the grid sees the final set of buttons.
    if (p->grids) p->grids->Reposition();
    engine::Tweens::Kill(t);  // a scale-out cut short by SetVisible must not hide this showing
    // With the defaults the scale goes from 0.01 to 1 in 0.3 s after a delay of 0.1 s, so close
    // requests count from about 0.4 s on.
    engine::Tweens::Scale(t, kShown, pp.time).SetDelay(pp.delayUp).SetEase(pp.easeUp);
}

void PopupPanel::Popdown() {
    PopupPanel* p = Instance();
    engine::Transform* t = transSprite_.get();
    // Not while it is still scaling: the spring of the scale-in passes 1 a third of the way in, so the
    // running tween counts as well as the scale.
    if (!p || !t || !isVisible() || t->localScale().x < 1 || engine::Tweens::IsTweening(t)) return;
    // The test above lets through anything from 1 upwards, so the scale-out is given an exact
    // start.
    t->localScale(kShown);
    // Popup adds its callback to the list, so without this the next showing would run this one's
    // as well.
    if (p->btnOk) p->btnOk->onClick.Clear();
    engine::Ref<PopupPanel> self(p);
    engine::Tweens::Scale(t, kHidden, p->ppParams.time)
        .SetDelay(p->ppParams.delayDown)
        .SetEase(p->ppParams.easyDown)
        .OnComplete([self] {
            // Only now do the sprite and the mask go off, which makes isVisible false and lets the
            // next Popup in.
            if (self) self->Hide();
        });
}

// Hides panel and mask after `time` seconds without a scale-out.
engine::Task PopupPanel::HideOnFinish(float time) {
    co_await engine::WaitSeconds(time);
    SetVisible(false);
}

// D closes the panel, unless S goes down in the same frame.
void PopupPanel::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::D) && !engine::Input::GetKeyDown(engine::KeyCode::S))
        Popdown();
}

namespace engine {

namespace {
// Reads `value` into `field` when `key` names it.
template <typename T>
bool Take(const std::string& key, const char* name, T& field, const Json& value, FieldContext* ctx) {
    if (key != name) return false;
    FieldTraits<T>::FromJson(field, value, ctx);
    return true;
}
}  // namespace

// The keys must match those FromJson accepts, spelling of "easyDown" included, or written settings
// could not be read back.
Json FieldTraits<PopupPanelParam>::ToJson(const PopupPanelParam& v) {
    return Json{{"maskAlpha", v.maskAlpha},
                {"time", v.time},
                {"delayUp", v.delayUp},
                {"delayDown", v.delayDown},
                {"panelDepth", v.panelDepth},
                {"easeUp", FieldTraits<Ease>::ToJson(v.easeUp)},
                {"easyDown", FieldTraits<Ease>::ToJson(v.easyDown)}};
}

// Works on a copy that is stored only when every key has been read, so a failure leaves `v`
// untouched: {"time": 0.5, "foo": 1} throws and the time stays what it was. Keys not given keep
// the value `v` came with.
void FieldTraits<PopupPanelParam>::FromJson(PopupPanelParam& v, const Json& j, FieldContext* ctx) {
    if (!j.is_object()) throw FieldError("expected an object");
    PopupPanelParam out = v;
    for (const auto& [key, value] : j.items()) {
        try {
            // Stops at the first name that matches; if none does, the key is an error rather than
            // being skipped.
            const bool known = Take(key, "maskAlpha", out.maskAlpha, value, ctx) ||
                               Take(key, "time", out.time, value, ctx) ||
                               Take(key, "delayUp", out.delayUp, value, ctx) ||
                               Take(key, "delayDown", out.delayDown, value, ctx) ||
                               Take(key, "panelDepth", out.panelDepth, value, ctx) ||
                               Take(key, "easeUp", out.easeUp, value, ctx) ||
                               Take(key, "easyDown", out.easyDown, value, ctx);
            if (!known) throw FieldError("no field \"" + key + "\"");
        } catch (const std::exception& ex) {
            // Puts the key in front of the error, for a bad value as well as an unknown name, so
            // the message tells where in the object it lies.
            throw FieldError::Below("/" + key, ex);
        }
    }
    v = out;
}

}  // namespace engine

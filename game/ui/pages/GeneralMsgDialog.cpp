/*
 * Shows a speech bubble at a spot of the screen and closes it on a later touch.
 * ShowDialogWithLayout first broadcasts CloseEvent to clear an open bubble, then opens the page,
 * turns its arrow, moves it to the spot and slides the panel back inside the screen. Taps and
 * drags only schedule a close, which Update carries out shortly after; that gap lets a tap on the
 * bubble itself cancel it. Close requests end in OnClose, which acts only while isActive is set.
 * The last part converts the look record to and from JSON and copies it.
 */
#include "game/ui/pages/GeneralMsgDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/UIWidget.h"
#include "engine/time/Time.h"
#include "game/core/events/Messenger.h"
#include "game/ui/binding/DataContext.h"
#include "game/ui/pages/PageController.h"
#include "game/ui/screen/UIRootManager.h"
#include "game/ui/widgets/GestureEventHub.h"

WEFT_REGISTER(GeneralMsgDialogModel);

SK_REGISTER(GeneralMsgDialog) {
    t.Field("layoutData1", &GeneralMsgDialog::layoutData1)
        .Field("layoutData2", &GeneralMsgDialog::layoutData2)
        .Field("layoutData3", &GeneralMsgDialog::layoutData3)
        .Message("OnTapBackgroud", &GeneralMsgDialog::OnTapBackgroud)
        .Message("SetLeft", &GeneralMsgDialog::SetLeft)
        .Message("SetRight", &GeneralMsgDialog::SetRight)
        .Message("SetTop", &GeneralMsgDialog::SetTop)
        .Message("SetBottom", &GeneralMsgDialog::SetBottom);
}

SK_REGISTER(BasicDirectionPopMsgDialog) {
    t.Field("arrowheadTrans", &BasicDirectionPopMsgDialog::arrowheadTrans)
        .Field("backgoundTrans", &BasicDirectionPopMsgDialog::backgoundTrans)
        .Field("offsets", &BasicDirectionPopMsgDialog::offsets);
}

namespace {

constexpr float kTouchGuard = 0.1f;   // s of real time in which the opening touch cannot close
constexpr float kCloseDelay = 0.02f;  // s
constexpr float kMaxSlide = 0.8f;     // of the panel's half size

// Builds a new bag on each call, because the callers add their own keys to it.
PageDataPtr BubbleBag() {
    return PageData::Hash("scaleFrom", engine::Vector3(0.2f, 0.2f, 0.2f), "scaleTo",
                          engine::Vector3(1, 1, 1));
}

// A text the bag leaves out shows as null, not as an empty text.
void SetText(Weft::Property<std::string>& p, const PageData& bag, const char* key) {
    if (bag.ContainsKey(key))
        p.SetValue(bag.Get<std::string>(key));
    else
        p.SetNull();
}

// How far an edge span [lo, hi] must move to lie within [-half, half], capped at `cap`; 0 when inside.
float Slide(float lo, float hi, float half, float cap) {
    // With half 100 and cap 40, the span [60, 130] sticks out by 30 and gives -30; with cap 24 it
    // gives -24. The high edge is tested first, so a span that sticks out at both ends is moved by
    // its high edge alone.
    if (hi > half) return -std::min(cap, hi - half);
    if (lo < -half) return std::min(cap, std::abs(lo) - half);
    return 0;
}

}  // namespace

// Either transform may be null and the other is still placed. An unknown side returns before
// anything is touched.
bool PlaceBubble(engine::Transform* arrow, engine::Transform* panel, const DirectionPopMsgDialogData& o,
                 PopMsgDialogDirection d) {
    engine::Vector3 euler, pos;
    switch (d) {
        case PopMsgDialogDirection::Left:
            // A half turn about y mirrors the arrow left to right, while the top and bottom cases
            // turn it in the screen plane about z.
            euler = {0, 180, 0}, pos = o.bgLocalPos_left;
            break;
        case PopMsgDialogDirection::Right:
            euler = {0, 0, 0}, pos = o.bgLocalPos_right;
            break;
        case PopMsgDialogDirection::Top:
            euler = {0, 0, 90}, pos = o.bgLocalPos_top;
            break;
        case PopMsgDialogDirection::Bottom:
            euler = {0, 0, 270}, pos = o.bgLocalPos_bottom;
            break;
        default:
            return false;
    }
    // Both values are local, so the arrangement holds when the bubble's root is moved to its spot
    // afterwards.
    if (arrow) arrow->localEulerAngles(euler);
    if (panel) panel->localPosition(pos);
    return true;
}

void DirectionPopMsgDialogData::SetDirection(PopMsgDialogDirection d) {
    // The recorded side is what Awake applies again and what ToJson writes.
    direction = d;
    PlaceBubble(arrowheadTrans.get(), backgoundTrans.get(), *this, d);
}

void RestrictBackgroundView(engine::Transform* root, engine::Transform* panel, PopMsgDialogDirection d) {
    if (!root || !panel) return;
    auto* widget = panel->gameObject()->GetComponent<engine::UIWidget>();
    if (!widget) return;
    const engine::Vector2 pivot = widget->pivotOffset();
    const engine::Vector2 e{widget->width() * 0.5f, widget->height() * 0.5f};
    // Offset from the panel's pivot to its centre. For a width of 400 and a pivot x of 0 it is 200
    // to the right; a centred pivot gives 0.
    const engine::Vector2 c{(0.5f - pivot.x) * widget->width(), (0.5f - pivot.y) * widget->height()};
    // The panel may stand below a look's own group: its place is taken in the root's space.
    const engine::Vector3 p = root->InverseTransformPoint(panel->position());
    // The root's parent is the UI camera, so its local position counts from the screen centre.
    // Adding the panel's place in the root and the pivot offset gives the panel's centre on
    // screen, taking the root as unrotated and at scale one.
    const engine::Vector3 r = root->localPosition();
    UIRootManager* screen = UIRootManager::inst();
    engine::Vector3 moved = p;
    // A panel above or below the spot slides only sideways, the others only up or down, so the
    // slide never changes its distance from the spot along the arrow's axis. With an active width
    // of 1000, a panel 400 wide centred at 350 reaches 550 and moves by -50, well under its cap of
    // 160.
    if (d == PopMsgDialogDirection::Top || d == PopMsgDialogDirection::Bottom) {
        const float mid = p.x + r.x + c.x;
        moved.x += Slide(mid - e.x, mid + e.x, screen->ActiveWidth() * 0.5f, kMaxSlide * e.x);
    } else {
        const float mid = p.y + r.y + c.y;
        moved.y += Slide(mid - e.y, mid + e.y, screen->ActiveHeight() * 0.5f, kMaxSlide * e.y);
    }
    // Goes back to world space by the reverse of the conversion above, and leaves a panel that
    // already fits free of round-trip rounding.
    if (moved != p) panel->position(root->TransformPoint(moved));
}

// ---- the bubble ----

GeneralMsgDialog* GeneralMsgDialog::ShowDialog(engine::Vector3 pos, const std::string& title,
                                               const std::string& msg, PopMsgDialogDirection direct) {
    return ShowDialogWithLayout(pos, title, msg, direct, GeneralMsgDialogLayout::Layout1);
}

// Returns null when the page cannot be shown or has no GeneralMsgDialog. After a toggle-off it
// returns the bubble that was just told to close, so a non-null result does not mean that one is
// open.
GeneralMsgDialog* GeneralMsgDialog::ShowDialogWithLayout(engine::Vector3 pos, const std::string& title,
                                                         const std::string& msg, PopMsgDialogDirection direct,
                                                         GeneralMsgDialogLayout layout) {
    Pages::PageController* pc = Pages::PageController::inst();
    if (engine::SceneObject* shown = pc->GetActivePage(PageName)) {
        // The limit is on the squared distance, so spots less than 0.01 world units apart count as
        // the same: 0.005 apart gives 0.000025.
        if ((shown->transform()->position() - pos).SqrMagnitude() < 0.0001f) {
            Messenger<int>::Broadcast(CloseEvent, 1);  // the same spot again: toggle off
            return shown->GetComponent<GeneralMsgDialog>();
        }
    }
    // Flag 0 closes the old bubble without a tween, before the same page is shown again at the new
    // spot.
    Messenger<int>::Broadcast(CloseEvent, 0);
    PageDataPtr bag = BubbleBag();
    bag->Add("title", title);
    bag->Add("msg", msg);
    bag->Add("layout", static_cast<int>(layout));
    bag->Add("dontTweenOnDismiss", true);
    engine::SceneObject* page = pc->ShowPopPage(PageName, bag);
    auto* bubble = page ? page->GetComponent<GeneralMsgDialog>() : nullptr;
    if (!bubble) return nullptr;
    // The order matters: SetDirection and ActiveLayout go by the layout that OnBringIn takes from
    // the bag, and the slide can only be measured once the side and the root's position are set.
    bubble->SetDirection(direct);
    page->transform()->position(pos);
    RestrictBackgroundView(page->transform(), bubble->ActiveLayout().backgoundTrans.get(), direct);
    return bubble;
}

// Reaches the bubble through the broadcast, so the caller needs no pointer and nothing happens
// when none is active. Flag 0 skips the closing tween.
void GeneralMsgDialog::Hide(int hideFlag) {
    Messenger<int>::Broadcast(CloseEvent, hideFlag);
}

DirectionPopMsgDialogData& GeneralMsgDialog::ActiveLayout() {
    switch (layout) {
        case GeneralMsgDialogLayout::Layout2:
            return layoutData2;
        case GeneralMsgDialogLayout::Layout3:
            return layoutData3;
        // Layout1 and any number cast from the bag that names no layout end here.
        default:
            return layoutData1;
    }
}

void GeneralMsgDialog::Awake() {
    // Before the root context wakes (it stands after this component), or it takes the page itself.
    if (auto* root = GetComponent<Weft::WidgetRootContext>()) root->SetContext(&model);
    // Held from Awake to OnDestroy, not just while enabled, so a disabled bubble still hears the
    // broadcast; isActive makes OnClose ignore it then.
    Messenger<int>::AddListener(CloseEvent, ::Callback<int>(this, &GeneralMsgDialog::OnClose));
    // A template shows each look as it stores it until a showing sets a side.
    for (DirectionPopMsgDialogData* d : {&layoutData1, &layoutData2, &layoutData3})
        d->SetDirection(d->direction);
}

void GeneralMsgDialog::OnDestroy() {
    // The messenger would otherwise keep a callback bound to a destroyed component.
    Messenger<int>::RemoveListener(CloseEvent, ::Callback<int>(this, &GeneralMsgDialog::OnClose));
}

// Gestures are followed only while the component is enabled. OnDisable must remove the same two
// callbacks, or the next enabling would add them again.
void GeneralMsgDialog::OnEnable() {
    GestureEventHub::OnTapEvt().Add(::Callback<engine::TapGesture*>(this, &GeneralMsgDialog::OnTap));
    GestureEventHub::OnDragEvt().Add(::Callback<engine::DragGesture*>(this, &GeneralMsgDialog::OnDrag));
}

void GeneralMsgDialog::OnDisable() {
    GestureEventHub::OnTapEvt().Remove(::Callback<engine::TapGesture*>(this, &GeneralMsgDialog::OnTap));
    GestureEventHub::OnDragEvt().Remove(::Callback<engine::DragGesture*>(this, &GeneralMsgDialog::OnDrag));
}

void GeneralMsgDialog::OnBringIn(const PageDataPtr& data) {
    // The touch that opens the bubble may also arrive at OnTap or OnDrag, so the guard time starts
    // before anything else.
    DontCloseOnThisTap();
    isActive = true;
    const PageData& bag = *data;
    SetText(model.TitleProperty(), bag, "title");
    SetText(model.MsgProperty(), bag, "msg");
    layout = bag.ContainsKey("layout") ? static_cast<GeneralMsgDialogLayout>(bag.GetInt("layout"))
                                       : GeneralMsgDialogLayout::Layout1;
    // Both switches fall back to false at each showing, so SetHideWhenTapSelf and
    // SetBlockBackground have to be called after the bubble is shown.
    hideWhenTapSelf = bag.GetOr("hideWhenTapSelf", false);
    blockBackground = bag.GetOr("blockBackground", false);
    model.LayoutIdx(static_cast<int>(layout));
}

void GeneralMsgDialog::OnDismiss(const PageDataPtr&) {
    // Covers dismissals that did not come through OnClose, so a close still pending finds nothing
    // to do.
    isActive = false;
}

// Two steps for two orders of events: the new timeFlag turns away a close requested within the
// next 0.1 s, and resetting closeAt_ drops one that is already pending.
void GeneralMsgDialog::DontCloseOnThisTap() {
    timeFlag = engine::Time::realtimeSinceStartup();
    closeAt_ = -1;
}

void GeneralMsgDialog::OnTapBackgroud() {
    // The same tap may also reach OnTap. Whichever comes first, the close is averted unless
    // hideWhenTapSelf asks for it.
    if (!hideWhenTapSelf) DontCloseOnThisTap();
}

void GeneralMsgDialog::ScheduleClose() {
    // For a bubble shown at 10.00 s, a tap at 10.05 is ignored, while one at 10.30 schedules the
    // close for 10.32.
    if (engine::Time::realtimeSinceStartup() - timeFlag <= kTouchGuard) return;
    const double at = engine::Time::realtimeAsDouble() + kCloseDelay;
    // The earlier time is kept, so a stream of drag events cannot keep pushing the close back.
    if (closeAt_ < 0 || at < closeAt_) closeAt_ = at;
}

void GeneralMsgDialog::Update() {
    // The epsilon lets a frame that lands a hair before the due time count as on time.
    if (closeAt_ < 0 || engine::Time::realtimeAsDouble() < closeAt_ - engine::kTimeEpsilon) return;
    // Cleared before closing, so one request closes once.
    closeAt_ = -1;
    DelayClose();
}

void GeneralMsgDialog::OnTap(engine::TapGesture*) {
    if (!blockBackground) ScheduleClose();
}

// blockBackground holds back taps only; a drag closes the bubble in either case.
void GeneralMsgDialog::OnDrag(engine::DragGesture*) {
    ScheduleClose();
}

void GeneralMsgDialog::DelayClose() {
    // The bubble may have been dismissed during the delay. Flag 1 keeps the closing tween.
    if (isActive) OnClose(1);
}

void GeneralMsgDialog::OnClose(int flag) {
    if (!isActive) return;
    PageDataPtr bag = BubbleBag();
    bag->Add("dontTweenOnDismiss", flag == 0);
    // The class name is needed here: the static Hide(int) of this class hides the base overloads.
    BasePage::Hide(bag);
    isActive = false;
}

// ---- the record as a template field ----

namespace engine {

// These key names are the ones FromJson accepts, so a member added here needs a branch there too.
Json FieldTraits<DirectionPopMsgDialogData>::ToJson(const DirectionPopMsgDialogData& v) {
    return Json{{"arrowheadTrans", FieldTraits<Ref<Transform>>::ToJson(v.arrowheadTrans)},
                {"backgoundTrans", FieldTraits<Ref<Transform>>::ToJson(v.backgoundTrans)},
                {"bgLocalPos_top", FieldTraits<Vector3>::ToJson(v.bgLocalPos_top)},
                {"bgLocalPos_bottom", FieldTraits<Vector3>::ToJson(v.bgLocalPos_bottom)},
                {"bgLocalPos_left", FieldTraits<Vector3>::ToJson(v.bgLocalPos_left)},
                {"bgLocalPos_right", FieldTraits<Vector3>::ToJson(v.bgLocalPos_right)},
                {"direction", FieldTraits<PopMsgDialogDirection>::ToJson(v.direction)}};
}

void FieldTraits<DirectionPopMsgDialogData>::FromJson(DirectionPopMsgDialogData& v, const Json& j,
                                                      FieldContext* ctx) {
    if (!j.is_object()) throw FieldError("expected an object");
    // Works on a copy that is assigned only at the end, so an error in any key leaves the record
    // as it was. Keys not given keep the values v came in with.
    DirectionPopMsgDialogData out = v;
    for (const auto& [key, value] : j.items()) {
        try {
            if (key == "arrowheadTrans")
                FieldTraits<Ref<Transform>>::FromJson(out.arrowheadTrans, value, ctx);
            else if (key == "backgoundTrans")
                FieldTraits<Ref<Transform>>::FromJson(out.backgoundTrans, value, ctx);
            else if (key == "bgLocalPos_top")
                FieldTraits<Vector3>::FromJson(out.bgLocalPos_top, value, ctx);
            else if (key == "bgLocalPos_bottom")
                FieldTraits<Vector3>::FromJson(out.bgLocalPos_bottom, value, ctx);
            else if (key == "bgLocalPos_left")
                FieldTraits<Vector3>::FromJson(out.bgLocalPos_left, value, ctx);
            else if (key == "bgLocalPos_right")
                FieldTraits<Vector3>::FromJson(out.bgLocalPos_right, value, ctx);
            else if (key == "direction")
                FieldTraits<PopMsgDialogDirection>::FromJson(out.direction, value, ctx);
            else
                throw FieldError("no field \"" + key + "\"");
        } catch (const std::exception& ex) {
            // Puts the key in front of the error's path, so a bad side is reported under
            // "/direction".
            throw FieldError::Below("/" + key, ex);
        }
    }
    v = std::move(out);
}

void FieldTraits<DirectionPopMsgDialogData>::Copy(DirectionPopMsgDialogData& to,
                                                  const DirectionPopMsgDialogData& from, FieldContext* ctx) {
    // The plain assignment must come first. The two references are then copied again through their
    // own traits, which take ctx into account; the other order would overwrite that result.
    to = from;
    FieldTraits<Ref<Transform>>::Copy(to.arrowheadTrans, from.arrowheadTrans, ctx);
    FieldTraits<Ref<Transform>>::Copy(to.backgoundTrans, from.backgoundTrans, ctx);
}

}  // namespace engine

/*
 * Turns raw pointer and key events into messages to UI objects. Handle finds the object under the
 * pointer with UIEvents::Raycast, updates the World's EventState and sends OnPress, OnHover, the
 * drag messages, OnDrop, OnClick or OnSubmit by name. A touch entry lives from pointer down to up
 * or cancel and ties the drag to the object first pressed, wherever the pointer goes. State is
 * updated before a press or drag message goes out, so handlers can query UIEvents, or change the
 * hovered and selected objects, while they run.
 */
#include "engine/gui/UIEvents.h"

#include <algorithm>
#include <map>

#include "engine/gui/UIFields.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UIRoot.h"
#include "engine/gui/UIWidget.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"

namespace engine {

SK_REGISTER(UICollider) {
    t.Field("size", &UICollider::size_).Field("center", &UICollider::center_);
}

bool UICollider::Contains(Vector3 world) const {
    Vector2 size = size_, center = center_;
    // Only a size of zero on both axes falls back to the widget's rectangle, and center_ then
    // shifts that rectangle: x -50, width 100 and center_.x 10 give a centre of 10 and a span from
    // -40 to 60.
    if (size.x == 0 && size.y == 0)
        if (auto* w = GetComponent<UIWidget>()) {
            const Rect r = w->localRect();
            size = {r.width, r.height};
            center = {r.x + r.width * 0.5f + center_.x, r.y + r.height * 0.5f + center_.y};
        }
    // Testing in local space makes the object's own scale and rotation count. Points exactly on
    // the border are inside.
    const Vector3 p = transform()->InverseTransformPoint(world);
    return p.x >= center.x - size.x * 0.5f && p.x <= center.x + size.x * 0.5f &&
           p.y >= center.y - size.y * 0.5f && p.y <= center.y + size.y * 0.5f;
}

namespace {

// `start` stays fixed for the drag threshold, while `last` advances with each move to give the
// delta. The object is held by Ref because a handler may destroy it between two messages.
struct Touch {
    Ref<SceneObject> pressed;
    Vector2 start, last;
    bool dragging = false;
};

struct EventState {
    int consumer = 0;
    std::map<int, Touch> touches;
    Ref<SceneObject> hovered, mouseHover, lastHit, selected;
    // Set when code named the hovered object, so that the release keeps that choice instead of its
    // own hit.
    bool hoverSetByCode = false;
    Vector2 lastPos{};
    int touchId = 0;
};
PerWorld<EventState> g_events;

struct Candidate {
    SceneObject* object;
    int panelDepth, widgetDepth, order;
    const UICollider* collider;
    const UIPanel* panel;
};

// One pass over the components of each object (no lists made per object).
void Collect(const Transform* t, const UIPanel* panel, int& order, std::vector<Candidate>& out) {
    SceneObject* o = t->gameObject();
    if (!o->activeInHierarchy()) return;
    const UIWidget* widget = nullptr;
    const size_t first = out.size();
    for (const auto& c : o->components()) {
        Component* comp = c.get();
        if (!comp->alive() || !comp->enabled()) continue;
        // The registry's type chain, not dynamic_cast: this runs for every component of the page.
        const TypeInfo& type = comp->GetType();
        if (type.IsA(UIPanel::StaticType()))
            panel = static_cast<UIPanel*>(comp);
        else if (type.IsA(UIWidget::StaticType()))
            widget = widget ? widget : static_cast<UIWidget*>(comp);
        else if (type.IsA(UICollider::StaticType()))
            out.push_back({o, 0, 0, order++, static_cast<UICollider*>(comp), nullptr});
    }
    // Filled in after the loop because a panel or widget may come after the collider in the
    // component list. The panel carries on to the children, but the widget doesn't: a collider on
    // an object without an enabled widget has widget depth 0.
    for (size_t i = first; i < out.size(); ++i) {
        out[i].panelDepth = panel ? panel->depth() : 0;
        out[i].widgetDepth = widget ? widget->depth() : 0;
        out[i].panel = panel;
    }
    for (const Transform* child : t->children()) Collect(child, panel, order, out);
}

// Above in the hit order: panel depth, then widget depth, then the later in tree order.
bool Above(const Candidate& a, const Candidate& b) {
    // A widget at depth 0 in a panel at depth 2 is above one at depth 50 in a panel at depth 1.
    if (a.panelDepth != b.panelDepth) return a.panelDepth > b.panelDepth;
    if (a.widgetDepth != b.widgetDepth) return a.widgetDepth > b.widgetDepth;
    return a.order > b.order;
}

void Send(SceneObject* o, const char* name, const std::any& arg = {}) {
    if (o && o->activeInHierarchy()) o->SendMessage(name, arg);
}

bool Handle(const InputEvent& e) {
    EventState& s = *g_events;
    const bool pointer = e.type == InputEventType::PointerDown || e.type == InputEventType::PointerMove ||
                         e.type == InputEventType::PointerUp || e.type == InputEventType::PointerCancel;
    if (e.type == InputEventType::KeyDown && e.key == KeyCode::Return) {
        if (SceneObject* sel = s.selected.get()) Send(sel, "OnSubmit");
        // The key is not claimed, even when an object got OnSubmit.
        return false;
    }
    if (!pointer) return false;
    s.touchId = e.pointerId;
    s.lastPos = e.position;
    // The hit is taken before any message goes out, so what handlers move or disable counts only
    // from the next event on.
    SceneObject* hit = UIEvents::Raycast(e.position);
    s.lastHit = hit;
    switch (e.type) {
        case InputEventType::PointerDown: {
            Touch& t = s.touches[e.pointerId];
            // Overwrites whatever an earlier press with the same id may have left behind.
            t = Touch{hit, e.position, e.position, false};
            s.hovered = hit;
            s.hoverSetByCode = false;
            // A press on empty space clears the selection. This comes before OnPress, so a handler
            // can still select another object.
            s.selected = hit;
            Send(hit, "OnPress", true);
            return hit != nullptr;
        }
        case InputEventType::PointerMove: {
            auto it = s.touches.find(e.pointerId);
            if (it == s.touches.end()) {
                // The mouse without a button: hover.
                if (e.pointerId < 0 && hit != s.mouseHover.get()) {
                    Send(s.mouseHover.get(), "OnHover", false);
                    s.mouseHover = hit;
                    Send(hit, "OnHover", true);
                }
                return false;
            }
            Touch& t = it->second;
            // Updated on moves below the threshold too, so the first OnDrag carries only the
            // latest step, not the whole way from the press.
            const Vector2 delta = e.position - t.last;
            t.last = e.position;
            // Each move starts from what is under the pointer; a drag handler may then name another.
            s.hovered = hit;
            s.hoverSetByCode = false;
            SceneObject* pressed = t.pressed.get();
            // Measured from the press point, so slow small moves add up. Once set, dragging stays
            // on even if the pointer returns to its start.
            if (!t.dragging && pressed &&
                Vector2::Distance(e.position, t.start) >= UIEvents::kDragThreshold) {
                t.dragging = true;
                Send(pressed, "OnDragStart");
            }
            // Read again because OnDragStart may have destroyed the object.
            if (t.dragging && (pressed = t.pressed.get())) Send(pressed, "OnDrag", delta);
            return pressed != nullptr;
        }
        case InputEventType::PointerUp:
        case InputEventType::PointerCancel: {
            auto it = s.touches.find(e.pointerId);
            if (it == s.touches.end()) return hit != nullptr;
            // Copied, since erasing the entry would leave a reference dangling, and erased before
            // the messages, so handlers run with the touch already ended.
            const Touch t = it->second;
            s.touches.erase(it);
            SceneObject* pressed = t.pressed.get();
            if (!s.hoverSetByCode) s.hovered = hit;
            s.hoverSetByCode = false;
            Send(pressed, "OnPress", false);
            const bool cancel = e.type == InputEventType::PointerCancel;
            if (t.dragging) {
                if ((pressed = t.pressed.get())) Send(pressed, "OnDragEnd");
                // Read after OnDragEnd, whose handler may have named another target. A cancelled
                // drag still gets OnDragEnd but sends no OnDrop, and an object is never dropped on
                // itself.
                SceneObject* target = s.hovered.get();
                if (!cancel && target && target != t.pressed.get()) Send(target, "OnDrop", t.pressed.get());
            } else if (!cancel && pressed && hit == pressed) {
                Send(pressed, "OnClick");
            }
            return t.pressed.get() != nullptr;
        }
        default:
            return false;
    }
}

}  // namespace

SceneObject* UIEvents::Raycast(Vector2 screen) {
    std::vector<UICamera*> cams = UICamera::All();
    // Cameras with a higher depth are asked first, and the first one with a hit ends the search,
    // so depths of panels and widgets are compared only within one camera.
    std::stable_sort(cams.begin(), cams.end(),
                     [](UICamera* a, UICamera* b) { return a->camera()->depth() > b->camera()->depth(); });
    std::vector<Candidate> all;
    for (UICamera* cam : cams) {
        const Rect px = cam->camera()->pixelRect();
        if (screen.x < px.x || screen.x > px.x + px.width || screen.y < px.y || screen.y > px.y + px.height)
            continue;
        // The list is reused between cameras; `best` points into it, which is fine because a hit
        // returns before the next clear.
        all.clear();
        int order = 0;
        Collect(cam->transform(), nullptr, order, all);
        const Vector3 p = cam->ScreenToUI(screen);
        // Only what would lie above the best hit so far needs its box tested; from the last in tree
        // order, so that of equal depths the first hit found stays the best.
        const Candidate* best = nullptr;
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            const Candidate& c = *it;
            // With equal depths and tree orders 7 and 4, 7 is tested first; if it is hit, 4 is not
            // above it and its box is skipped.
            if (best && !Above(c, *best)) continue;
            // Outside a clipping panel's region nothing of it can be hit.
            if (c.panel && c.panel->clipping() != UIClipping::None) {
                // IsVisible gets the point in the panel's own space, hence the conversion from the
                // UI world.
                const Vector3 lp = c.panel->transform()->InverseTransformPoint(p);
                if (!c.panel->IsVisible({lp.x, lp.y})) continue;
            }
            if (c.collider->Contains(p)) best = &c;
        }
        if (best) return best->object;
    }
    return nullptr;
}

SceneObject* UIEvents::hoveredObject() {
    // The getters ask has() first, so a World without event state answers with null, a zero
    // position or id 0.
    return g_events.has() ? g_events->hovered.get() : nullptr;
}

// Holds until the next press or move of a pressed pointer resets it, so a drag handler that
// redirects the drop has to call this on each OnDrag.
void UIEvents::hoveredObject(SceneObject* o) {
    g_events->hovered = o;
    g_events->hoverSetByCode = true;
}

SceneObject* UIEvents::lastHit() {
    return g_events.has() ? g_events->lastHit.get() : nullptr;
}

Vector2 UIEvents::lastTouchPosition() {
    return g_events.has() ? g_events->lastPos : Vector2{};
}

int UIEvents::currentTouchId() {
    return g_events.has() ? g_events->touchId : 0;
}

SceneObject* UIEvents::selectedObject() {
    return g_events.has() ? g_events->selected.get() : nullptr;
}

void UIEvents::selectedObject(SceneObject* o) {
    g_events->selected = o;
}

void UIEvents::Install() {
    EventState& s = *g_events;
    // Handling the same event twice would double every message, so a World registers once.
    if (s.consumer) return;
    s.consumer = Input::AddConsumer(100, Handle);
}

}  // namespace engine

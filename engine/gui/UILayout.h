#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Transform;

// Numeric: by the names read as decimal numbers ("-1" < "2" < "10"); names that are no number come
// after them, alphabetically.
enum class UISorting { None, Alphabetic, Numeric };

// What arranges its children (grids, tables): on its first frame, when Reposition is called, and
// in its next update after RepositionLater (or with `repositionNow` in the template). Inactive
// children take no place when hideInactive.
class UILayout : public Behaviour {
    SK_COMPONENT(UILayout, Behaviour)
public:
    bool hideInactive = true;
    UISorting sorting = UISorting::None;
    // Called after every layout.
    std::function<void()> onReposition;

    // The children it lays out, in order.
    std::vector<Transform*> GetChildList() const;
    virtual void Reposition() = 0;
    void Start() override { Reposition(); }
    void Update() override {
        if (repositionNow_) Reposition();
    }
    void RepositionLater() { repositionNow_ = true; }
    bool repositionPending() const { return repositionNow_; }

    // The nearest layout on the object's parents (not the object itself), or null.
    static UILayout* FindAbove(const SceneObject* o);

protected:
    bool repositionNow_ = false;
};

}  // namespace engine

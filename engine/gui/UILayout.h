#pragma once
#include "engine/scene/Component.h"

namespace engine {

// What arranges its children (grids, tables): now, or once in its next update.
class UILayout : public Behaviour {
    SK_COMPONENT(UILayout, Behaviour)
public:
    virtual void Reposition() = 0;
    void RepositionLater() { repositionNow_ = true; }
    bool repositionPending() const { return repositionNow_; }

    // The nearest layout on the object's parents (not the object itself), or null.
    static UILayout* FindAbove(const SceneObject* o);

protected:
    bool repositionNow_ = false;
};

}  // namespace engine

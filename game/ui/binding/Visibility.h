#pragma once

namespace Weft {

// What the visibility bindings answer about the subtree they stand on: its own value, that value
// with the other visibility bindings of the same object, and with those above it as well.
class IVisibilityBinding {
public:
    virtual ~IVisibilityBinding() = default;
    virtual bool Visible() = 0;
    virtual bool ObjectVisible() = 0;
    virtual bool ComponentVisible() = 0;
    // The binding above is looked up again at the next Visible (after a re-parenting).
    virtual void InvalidateParent() = 0;
};

}  // namespace Weft

#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/script/Patch.h"

// On the cargo a carrier brings in: it hangs weightless under the carrier on the carrier layer, and
// its first touch of the terrain lets the carrier drop it and starts it as a unit of its own family.
class CarryObj : public engine::Behaviour {
    SK_COMPONENT(CarryObj, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(CarryObj);

public:
    // The direction is the carrier's, read when the cargo lands.
    void Init(int direction, int level, const std::string& _initTag);

    int unitLevel = 1;
    std::string initTag;

protected:
    void Awake() override;
    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void Land();
    bool landed = false;
};

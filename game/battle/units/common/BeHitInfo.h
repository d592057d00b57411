#pragma once
#include <string>

#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/script/Patch.h"

// What an attacker hands its target with the damage; the target writes back whether the hit killed
// it and where. Owned by the attacker and reused for every hit it deals.
class BeHitInfo {
    SKIRMISH_PATCHABLE_CLASS(BeHitInfo);

public:
    // The super-weapon flag is fixed here: true when the code's build item type is Super.
    BeHitInfo(engine::SceneObject* attacker, const std::string& attackerCode);

    bool isKill = false;
    engine::Vector3 hitPos;

    // Reads null once the attacker is gone.
    engine::SceneObject* Attacker() const { return attacker_.get(); }
    void Attacker(engine::SceneObject* o) { attacker_ = o; }
    const std::string& AttackerUnitCode() const { return attackerUnitCode_; }
    void AttackerUnitCode(const std::string& code) { attackerUnitCode_ = code; }
    bool IsAttackerIsSuperWeapon() const { return isAttackerIsSuperWeapon; }

    // isKill false, hitPos zero; the attacker, its code and the flag stay.
    void ResetInfo();

private:
    bool isAttackerIsSuperWeapon = false;
    engine::Ref<engine::SceneObject> attacker_;
    std::string attackerUnitCode_;
};

#pragma once
#include <limits>
#include <memory>
#include <string>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/script/Patch.h"
#include "game/battle/units/common/BeHitInfo.h"
#include "game/data/tables/units/UnitCombineAttr.h"

class BaseBody;

// The attributes of one firing of a super weapon with the weapon's hit record. The weapon's mines and
// bomblets hold a copy, since they outlive the weapon (a mine up to 40 s after its M3 is gone).
struct SuperWeaponShare {
    std::string unitCode;
    int _direction = 1;
    engine::Vector3 _tarPos;
    bool _ifA = true;
    int attackLayer = 0;
    int _level = 0;
    float attack = 0;
    int attackCnt = 0;
    float damageRange = 0;
    float dmgEffCnt = 1;
    UnitCombineAttr combineAttr{nullptr, nullptr};
    std::shared_ptr<BeHitInfo> beHitInfo;
};

// The base of the one-shot strikes "M1".."M6": the attack attributes of a code at a level, the enemy
// mask of the firing side and the weapon's one hit record. Each weapon's Init calls InitBasicAttr first.
class BasicSuperWeapon : public engine::Behaviour, public SuperWeaponShare {
    SK_COMPONENT(BasicSuperWeapon, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(BasicSuperWeapon);

public:
    virtual void Init(int level, int dir, engine::Vector3 targetPosition) = 0;

    void InitBasicAttr(const std::string& unitCode, int level, int direction, engine::Vector3 targetPosition);

    float moveSpeed() const { return moveSpeed_; }
    void moveSpeed(float s) { moveSpeed_ = s; }
    BeHitInfo* GetBeHitInfo() const { return beHitInfo.get(); }
    // This firing's attributes with the shared hit record; a later firing of a reused object makes a
    // new one, so what an earlier firing left behind keeps its own level.
    std::shared_ptr<const SuperWeaponShare> Share() const { return share_; }
    static void Log(const std::string&) {}

protected:
    BasicSuperWeapon() = default;

private:
    float moveSpeed_ = 0;
    std::shared_ptr<const SuperWeaponShare> share_;
};

namespace super_detail {

// One damaging explosion of a super weapon: the enemy colliders in a circle, at most `capacity`, each
// unit on them hit with attack × the attack scale of its defence class and the record reset after.
struct AreaHit {
    engine::Vector3 centre;
    float radius = 0;
    int capacity = 10;
    int layerMask = 0;
    float attack = 0;
    const UnitCombineAttr* attr = nullptr;
    // A weapon whose code has no attribute row hits at scale 1 (the mines do not).
    bool scaleOneWithoutRow = true;
    BeHitInfo* record = nullptr;
    // Only bodies tagged "ground" (aircraft carry "sky").
    bool groundOnly = false;
    bool stopMomentum = false;
    // The walk ends once this many units were hit.
    float maxUnits = std::numeric_limits<float>::infinity();
};

// The hit of one of a firing's explosions: its enemies, attack, attack scales and record.
AreaHit StrikeHit(const SuperWeaponShare& firing, engine::Vector3 centre, float radius, int capacity);

// Runs the hit; returns the unit of the last collider that passed the tag test (null when none did or
// it carried no unit).
BaseBody* RunAreaHit(const AreaHit& hit);

}  // namespace super_detail

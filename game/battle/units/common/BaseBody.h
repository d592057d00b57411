#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/battle/units/common/BeHitInfo.h"
#include "game/battle/units/common/UnitCategory.h"
#include "game/data/tables/units/UnitCombineAttr.h"
#include "game/data/tables/units/UnitTypes.h"

// The root of every battle unit: code, side, the attributes from the unit tables and the active
// props, health with the kill and loss counts, death, and the physics hooks. Starts disabled; the
// unit kind's deploy task enables it.
class BaseBody : public engine::Behaviour {
    SK_COMPONENT(BaseBody, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(BaseBody);

public:
    static inline const engine::Vector3 ScaleRight{1, 1, 1};
    static inline const engine::Vector3 ScaleLeft{-1, 1, 1};
    static constexpr int DOWN_FORCE_BACK = 100;
    static constexpr float INIT_HUGE_HEALTH = 2000;
    static constexpr float VarifyTargetInterval = 0.5f;
    // Units per second; the bullets' own speed has the same value.
    static constexpr float BulletMoveSpeed = 1600;
    // The strength of AddDownForce; the loader scene sets it back to DOWN_FORCE_BACK.
    static int& DOWN_FORCE();

    // Virtual operations, in slot order.
    virtual void SetControl(bool _isControl);
    virtual void HelpTeammate();
    virtual void Init(int level, int direction, const std::string& initTag) = 0;
    virtual void ResetDirection(int dir);
    virtual void BeHit(float _power, BeHitInfo* _beHitInfo);
    virtual void MakeDieEffect() = 0;
    virtual void StopMomentum();
    virtual void ForceStop(bool _stop);
    virtual void ClearAfterGameOver();
    virtual void StartWalk() = 0;
    virtual void StopWalk(float stopTime);
    virtual void Hide(bool isHide);
    virtual void AddDownForce();
    virtual void SelfDestroy();

    // A unit standing still lets its body sleep now rather than after the physics' half second at
    // rest; a move of its transform or a push wakes it.
    void RestIfStill();
    void InitBasicAttr(const std::string& unitCode, int level, int direction);
    void SetEtcInfo();
    static UnitCategory GetUnitCategory(const std::string& unitCode);
    float GetAttackScale(UnitDefenceType targetDefenceType) const;
    void AddInitDropForce();
    void AddToMiniMapTrans();
    // After the battle's end a deploying unit is stopped instead of set free: true when it was.
    bool StopIfBattleFinished();
    // The end of a vehicle's or aircraft's deploy wait: the other side's mask, the side's registry
    // (with the born sound for the player's side), free to act unless the battle is over, the deploy
    // bar for one the player deployed, then the deploy time.
    engine::Task JoinSideAndDeploy(int direction);
    bool IsFullHp() const { return initHealth_ <= health_; }

    // The current target. Setting it also caches the node's unit component (null without one).
    engine::Transform* attackTarget_() const { return targetTrans_.get(); }
    void attackTarget_(engine::Transform* target);
    // No target (a destroyed one counts as none), or a target unit with no health left.
    bool IsTargetNullOrDestroyed() const;
    // Without a target, searches once every 1 to 5 frames; true when it searched.
    bool CanSearchTargetThisFrame();
    // The nearest living enemy in range that suits attackType and is not hidden behind terrain;
    // ties go to the unit registered later.
    engine::Transform* SearchTarget();
    // In front (or level) along x, no nearer than attackRangeMin and no farther than attackRangeMax.
    bool IsInAttackRange(engine::Vector3 myPos, engine::Vector3 targetPos) const;
    // Drops a dead target at once and one out of range at the next re-check.
    void TryVarifyTarget();
    static engine::Quaternion CalcFireEffectRot(engine::Vector3 posFrom, engine::Vector3 posTo);
    // Seconds for a shot from the start to reach the target (z left out); 0 without a target.
    float CalcBulletDmgDelay(engine::Vector3 bulletStartPos) const;
    float CalcBulletDmgDelayWithBulletSpd(engine::Vector3 bulletStartPos, float bulletSpeed) const;
    // One hit on `other` after `delay`: cnt parts of _power, scaled by its defence class. The hit
    // belongs to this unit and is lost when it is destroyed or pooled first.
    void SimulateBulletHit(engine::Transform* other, int cnt, float _power, float delay);
    // The same power on every enemy collider within expRange of (x, y), at most DmgEffCnt of them;
    // a delay of 0 hits within the call.
    void SimulateBaseMissletHit(engine::Vector3 tarPos, float expRange, int cnt, float _power, float delay);
    // The enemy colliders (no triggers) within range of centre's (x, y), nearest first, at most
    // capacity of them; as handles, since hitting one may destroy another.
    std::vector<engine::Ref<engine::Collider2D>> EnemyCollidersAround(engine::Vector3 centre, float range,
                                                                      int capacity) const;
    // One blast on body with this unit's hit record, which is then reset for the next body.
    void HitWithOwnRecord(BaseBody* body, float power);

    const std::string& UnitCode() const { return unitCode; }
    bool ifA_() const { return mIfA; }
    void ifA_(bool a);
    // Null when the unit has none; looked up once.
    engine::RigidBody2D* mRigidbody();
    BeHitInfo* GetBeHitInfo() const { return beHitInfo.get(); }
    const engine::Vector3& HpBarOffset() const { return hpBarOffset; }

    std::string initTag_;
    bool isDeploying_ = true;
    int level_ = 0;
    int battleLevel_ = 0;
    float initAttack_ = 0;
    float initHealth_ = 0;
    float attack_ = 0;
    float health_ = 0;
    float extraAtk_ = 0;
    float extraHp_ = 0;
    float attackInterval_ = 1;
    float deployTime_ = 0;
    bool ifWalking_ = false;
    int enermyLayerMask_ = 0;
    engine::Ref<engine::Transform> targetTrans_;
    engine::Ref<BaseBody> targetBody_;
    engine::Ref<engine::Transform> targetBeforeFire;
    bool isSuicide = false;
    engine::Ref<engine::Transform> transform_;
    engine::Vector3 prePos_;
    engine::Vector3 tarPrePos_;
    int direction_ = 0;
    float lastAttackTime_ = 0;
    unsigned char spoint_ = 0;
    bool ignoreMoveCommand = false;
    bool isForceStop = false;
    bool isInControl = false;
    bool isControled = false;
    bool IsBuilding = false;
    float AtkSc1 = 0, AtkSc2 = 0, AtkSc3 = 0, AtkSc4 = 0;
    UnitDefenceType DefenceType = UnitDefenceType::Default;
    int DmgEffCnt = 0;
    float attackRangeMax = 0;
    float moveSpeed = 0;
    float aimSpd = 0;
    float attackRangeMin = 0;
    float damageRange = 0;
    int attackCnt = 1;
    int attackType = 0;
    bool IsInited = false;
    bool IgnoreAttack = false;
    std::optional<UnitCombineAttr> combineAttr;
    int FireBulletRoundIdx = 0;
    bool IsMainTower = false;
    bool IsSecTower = false;
    UnitCategory unitCategory = UnitCategory::Soldier;
    int nextSearchFrame = 0;
    float lastVarifyTargetTime = 0;

protected:
    BaseBody() = default;
    // Caches the own node and disables the component until the deploy task enables it.
    void Awake() override;

    std::string unitCode;
    bool mIfA = false;
    std::unique_ptr<BeHitInfo> beHitInfo;
    engine::Vector3 hpBarOffset;

private:
    engine::Task BulletHitTask(engine::Ref<engine::Transform> other, int cnt, float power, float delay);
    engine::Task SplashTask(engine::Vector3 tarPos, float expRange, int cnt, float power, float delay);

    engine::Ref<engine::RigidBody2D> _mRigidbody;
    bool rigidbodyLooked_ = false;
};

#pragma once
#include <functional>
#include <string>

#include "engine/base/Vector3.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/script/Patch.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Task.h"
#include "game/battle/units/aircraft/BaseAircraft.h"
#include "game/battle/units/common/UnitFamily.h"
#include "game/data/tables/units/UnitTypes.h"

// The drop carriers never fight and are never targets: they fly in along a curve from behind the
// drop point, come down there, let their cargo out and climb away out of the battle. Their flight is
// tweens and physics only; they have no per-frame step.

// What sets one carrier's flight apart; the family reads it as Kind::Profile.
struct CarrierProfile {
    float secondDrop;  // how far below the cruising height the curve's second point lies
    float endY;        // the height over the drop point, where the curve ends
    float leaveDelay;  // from letting go to the climb
    float climb;       // how high the climb goes
};

namespace carrier_detail {
// From 1400 behind the drop point at cruising height along a curve that ends over it, in 2.5 s,
// the component switched on.
void FlyIn(BaseAircraft& c, engine::Vector3 dest, float height, const CarrierProfile& p,
           std::function<void()> then);
// A wait, then a 3 s climb away ahead with a nose-up turn, then `then`.
void FlyOut(BaseAircraft& c, const CarrierProfile& p, std::function<void()> then);
// Leaves the registry and its side's list quietly (a carrier that flew off is no loss and no kill)
// and destroys the object.
void Remove(BaseAircraft& c);
// The level of a unit the carrier brings: its attribute rounded up; 1 for a carrier the tables do
// not know (or a level below 1).
int CargoLevel(const BaseBody& c, UnitAttrType attr);
// The first steps of both carriers' Init.
void InitCarrier(BaseAircraft& c, const std::string& code, int level, int direction,
                 const std::string& initTag);
void Face(BaseAircraft& c, int dir);
void Lift(BaseAircraft& c, int height);
}  // namespace carrier_detail

template <class Kind>
class Carrier : public BaseAircraft {
    SK_UNIT_FAMILY(Carrier, Kind);

public:
    void SelfDestroy() override {
        SKIRMISH_PATCHABLE(Kind, SelfDestroy);
        carrier_detail::Remove(*this);
    }
    using BaseBody::StopWalk;
    void StopWalk() {
        SKIRMISH_PATCHABLE(Kind, StopWalk);
        ifWalking_ = false;
    }
    // Called by the team right after the carrier is made.
    void SetDestX(engine::Vector3 dest) {
        SKIRMISH_PATCHABLE(Kind, SetDestX, dest);
        _destX = dest;
        carrier_detail::FlyIn(*this, dest, static_cast<float>(Kind::initHeight), Kind::Profile,
                              [this] { static_cast<Kind*>(this)->GoDown(); });
    }
    void Die() {
        SKIRMISH_PATCHABLE(Kind, Die);
        SelfDestroy();
    }

    static void DescribeMessages(engine::TypeBuilder<Kind>& t) {
        t.Message("SetDestX", static_cast<void (Kind::*)(engine::Vector3)>(&Carrier::SetDestX))
            .Message("GoDown", &Kind::GoDown)
            .Message("Die", &Carrier::Die);
    }

    engine::Vector3 _destX;

protected:
    void Start() override { carrier_detail::Lift(*this, Kind::initHeight); }
    void FlyOut() {
        carrier_detail::FlyOut(*this, Kind::Profile, [this] { Die(); });
    }
};

// The troop carrier: lands on the terrain and lets out two riflemen and a rocket soldier.
class F4 : public Carrier<F4> {
    SK_COMPONENT(F4, BaseAircraft)
    SKIRMISH_PATCHABLE_CLASS(F4);

public:
    enum class DROP_IN_ACTION { NOT = 0, DOING = 1, OK = 2 };

    static inline const std::string UNIT_CODE = "S1";
    static inline int initHeight = 640;
    static constexpr CarrierProfile Profile{.secondDrop = 240, .endY = 300, .leaveDelay = 1.5f, .climb = 800};
    // What it lets out, in order.
    static inline const char* const Cargo[] = {"E1", "E1", "E2"};

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void StartWalk() override;
    void StopWalk(float stopTime) override;
    void BuildBody() override;
    using Carrier::StopWalk;

    void GoDown();
    void AddRigidBody();
    void MoveUp();

    DROP_IN_ACTION _dropStatus = DROP_IN_ACTION::NOT;

protected:
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    engine::Task DoDrop();
};

// The tank carrier: lowers the tank it hangs on a line until the tank touches the terrain, lets go
// and climbs away; the tank's CarryObj starts it as a unit.
class F5 : public Carrier<F5> {
    SK_COMPONENT(F5, BaseAircraft)
    SKIRMISH_PATCHABLE_CLASS(F5);

public:
    static inline const std::string UNIT_CODE = "S2";
    static inline int initHeight = 800;
    static constexpr CarrierProfile Profile{.secondDrop = 300, .endY = 400, .leaveDelay = 1, .climb = 1000};

    void Init(int level, int direction, const std::string& initTag) override;
    // Also prepares the hanging tank, once a flight: a repeated call (a side turned round) only
    // turns the carrier, and the tank lands with the carrier's direction at that time.
    void ResetDirection(int dir) override;
    void StartWalk() override;
    void BuildBody() override;

    void GoDown();
    // Called by the tank's CarryObj on its first touch of the terrain.
    void DropTank();

    engine::Ref<BaseBody> tankObj;

private:
    void PrepareCargo();
};

extern template class Carrier<F4>;
extern template class Carrier<F5>;

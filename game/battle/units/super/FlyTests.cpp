/*
 * Moves three trial missiles towards a marked object. Each Start calls Init with the mark's
 * position, and Update then flies the missile. M1_Fly follows a curve by elapsed time, while
 * M1_Fly2 and M2_Fly move a fixed distance per frame, so their speed depends on the frame rate.
 */
#include "game/battle/units/super/FlyTests.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/core/base/MyDebug.h"

SK_REGISTER(M1_Fly) {}
SK_REGISTER(M1_Fly2) {}
SK_REGISTER(M2_Fly) {}

namespace {
constexpr float kDeg = 57.29578f;

// Where the test scene's target stands; the origin without one.
engine::Vector3 TargetMark() {
    engine::SceneObject* mark = engine::World::Current().Find("MissleTar");
    return mark ? mark->transform()->position() : engine::Vector3{};
}

// The result lies between -90 and 90 and ignores which way dx points: (100, -100) gives -45 and
// (-100, -100) gives 45. That suits bodies mirrored by scale rather than turned round. A vertical
// or zero move gives 0, which also avoids dividing by zero.
float SlopeDegrees(float dx, float dy) {
    return dx == 0 ? 0.0f : std::atan(dy / dx) * kDeg;
}

// A negative distance moves against the heading, which is how the mirrored missiles fly left.
void MoveAlongHeading(engine::Transform* t, float distance) {
    t->position(t->position() + (t->rotation() * engine::Vector3::Right()) * distance);
}
}  // namespace

void M1_Fly::Init(int dir, engine::Vector3 target) {
    _direction = dir;
    const float d = static_cast<float>(dir);
    const engine::Vector3 start{target.x - 300 * d, target.y + 100, target.z};
    transform()->position(start);
    const float x = start.x, y = start.y;
    // For dir 1 and a target at (1000, 0) the start is (700, 100). The middle point is the
    // midpoint (850, 50) moved a fifth of each distance, forward by 60 and up by 20, to (910, 70).
    movePath = {start,
                engine::Vector3{(target.x + x) * 0.5f + d * std::trunc(std::fabs(target.x - x)) * 0.2f,
                                std::trunc(y - target.y) * 0.2f + (target.y + y) * 0.5f, target.z},
                target};
    perc = 0.005f;
    transform()->localScale({d, 1, 1});
}

engine::Vector3 M1_Fly::PointAt(float fraction) const {
    // Catmull-Rom through the three points, each half of the fraction one segment, the ends mirrored.
    const float f = std::clamp(fraction, 0.0f, 1.0f) * 2;
    // Fraction 1 gives f = 2; capping the segment at 1 makes u = 1, which is the last point,
    // instead of indexing past the path.
    const int seg = std::min(static_cast<int>(f), 1);
    const float u = f - static_cast<float>(seg);
    const engine::Vector3& p1 = movePath[static_cast<size_t>(seg)];
    const engine::Vector3& p2 = movePath[static_cast<size_t>(seg) + 1];
    // The curve needs a neighbour on each side of the segment. At the ends it is the inner point
    // reflected through the end point, so the first segment uses 2 * p1 - p2.
    const engine::Vector3 p0 = seg == 0 ? p1 * 2 - p2 : movePath[0];
    const engine::Vector3 p3 = seg == 1 ? p2 * 2 - p1 : movePath[2];
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
           0.5f;
}

void M1_Fly::Start() {
    Init(1, TargetMark());
}

void M1_Fly::Update() {
    engine::Transform* t = transform();
    t->position(PointAt(perc));
    perc += engine::Time::deltaTime() * moveSpeed;
    // The nose follows the step still to come. Once perc passes 1 both points are the target, so
    // the missile rests there at angle 0.
    const engine::Vector3 next = PointAt(perc);
    const engine::Vector3 pos = t->position();
    const float angle = SlopeDegrees(next.x - pos.x, next.y - pos.y);
    MyDebug::Debug::Log(std::to_string(angle) + "                 Deg");
    t->eulerAngles({0, 0, angle});
}

void M1_Fly2::Init(int dir, engine::Vector3 target) {
    _direction = dir;
    _tarPos = target;
    transform()->position({target.x - 300 * static_cast<float>(dir), target.y + 100, target.z});
    transform()->localScale({static_cast<float>(dir), 1, 1});
    curRo = 0;
    isOk = false;
}

float M1_Fly2::To360(float an) {
    return an < 0 ? an + 360 : std::fmod(an, 360.0f);
}

void M1_Fly2::Start() {
    Init(1, TargetMark());
}

void M1_Fly2::Update() {
    engine::Transform* t = transform();
    // Moves with the rotation set in the previous frame; the new angle takes effect in the next
    // one.
    MoveAlongHeading(t, 5.0f * static_cast<float>(_direction));
    if (isOk) return;
    const engine::Vector3 pos = t->position();
    // From 200 units before the target's x the tilt also grows by a tenth each frame, so the turn
    // tightens as the room runs out.
    if (pos.x > _tarPos.x - 200) curRo *= 1.1f;
    const float a = std::fabs(SlopeDegrees(_tarPos.x - pos.x, _tarPos.y - pos.y));
    // curRo runs from 0 downwards in steps of roSpeed. When its size reaches the slope to the
    // target, about 18.4 degrees at the start, it snaps to that slope and isOk ends the turning;
    // the missile then flies straight on.
    if (std::fabs(curRo) >= a) {
        curRo = -a;
        isOk = true;
    } else {
        curRo -= roSpeed;
    }
    t->eulerAngles({0, 0, curRo});
}

void M2_Fly::Init(int _dir, engine::Vector3 _tarPos) {
    _direction = _dir;
    _targetPosition = _tarPos;
    transform()->localScale({static_cast<float>(_dir), 1, 1});
    const engine::Vector3 pos = transform()->position();
    // Just the height is taken from the target; x and z stay where the scene put them.
    transform()->position({pos.x, _tarPos.y, pos.z});
    isMoving = true;
}

void M2_Fly::Start() {
    Init(-1, TargetMark());
}

void M2_Fly::Update() {
    if (isMoving) MoveAlongHeading(transform(), static_cast<float>(_direction) * moveSpeed);
    // The signed remaining distance turns negative past the target: with direction -1, a target at
    // 0 and the missile at -10, it is -1 * 10.
    if (static_cast<float>(_direction) * (_targetPosition.x - transform()->position().x) < 0)
        engine::World::Destroy(this);
}

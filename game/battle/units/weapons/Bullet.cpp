/*
 * Flies one reusable tracer line. Init places, turns and activates it and schedules DestroyBullet
 * for the computed arrival, Update moves it while isMoving holds, and DestroyBullet deactivates
 * it, which is the mark BulletManager looks for when it picks a free line.
 */
#include "game/battle/units/weapons/Bullet.h"

#include "engine/base/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/core/layers/LayerMgr.h"

SK_REGISTER(Bullet) {
    t.Message("DestroyBullet", &Bullet::DestroyBullet);
}

void Bullet::Awake() {
    _transform = transform();
    gameObject()->layer(LayerMgr::Inst().Layer_Missile());
    // Lines are pictures: a body or box a template carries would make them collide.
    if (auto* body = GetComponent<engine::RigidBody2D>()) engine::World::DestroyImmediate(body);
    if (auto* box = GetComponent<engine::BoxCollider2D>()) engine::World::DestroyImmediate(box);
}

void Bullet::Init(engine::SceneObject*, engine::Vector3 _startPos, engine::Vector3 _endPos,
                  engine::Quaternion _quat, float) {
    if (_startPos.x == _endPos.x) return;
    // A timer left from an earlier flight would hide this one midway.
    CancelInvoke("DestroyBullet");
    _endPos.y += static_cast<float>(engine::Random::Range(-2, 2));
    endPos = _endPos;
    direction = _endPos.x < _startPos.x ? -1 : 1;
    const float dir = static_cast<float>(direction);

    engine::Transform* t = transform();
    t->SetPositionAndRotation(_startPos, _quat);
    t->localScale({dir, 1, 1});
    const float s = endPos.y - _startPos.y > 0 ? 1.0f : -1.0f;
    const float a = engine::Vector3::Angle(endPos - _startPos, t->right() * dir);
    // The angle is unsigned, so s and dir supply the turn's sign. With an unrotated _quat, a shot
    // left and down by 300 each has a = 45, s = -1, dir = -1: the turn is +45, and right * dir
    // then points down-left along the shot.
    t->Rotate({0, 0, s * a * dir});
    t->position(t->position() + t->right() * dir * kMuzzleOffset);
    gameObject()->SetActive(true);

    // The muzzle offset can already pass a near end point: a level shot from x 0 to x 100 starts
    // at 150, and 150 - 100 >= 0 ends it at once.
    if (dir * (t->position().x - endPos.x) >= 0) {
        DestroyBullet();
        return;
    }
    isMoving = true;
    Invoke("DestroyBullet", engine::Vector3::Distance(t->position(), endPos) / MoveSpeed());
}

void Bullet::Update() {
    if (!isMoving) return;
    transform()->Translate(engine::Vector3::Right() * static_cast<float>(direction) *
                           engine::Time::deltaTime() * MoveSpeed());
}

void Bullet::DestroyBullet() {
    gameObject()->SetActive(false);
    isMoving = false;
}

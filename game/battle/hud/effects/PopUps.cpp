/*
 * Runs the pooled pop-ups: Init places one, schedules CompletePop and sets isMoving, Update lifts
 * it while that flag holds, and CompletePop hands the object back to the pool. Text and icon share
 * this path through the templates below, each with its own lifetime and speed.
 */
#include "game/battle/hud/effects/PopUps.h"

#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/core/pools/ObjectPoolManager.h"

SK_REGISTER(PowerText) {}
SK_REGISTER(RecoverHealthIcon) {}
SK_REGISTER(IncreaseEffect) {
    t.Field("targetInt", &IncreaseEffect::targetInt)
        .Field("currentInt", &IncreaseEffect::currentInt)
        .Field("increaseSpeed", &IncreaseEffect::increaseSpeed);
}

namespace {

// Places a pop-up and (re)starts its lifetime: a pending return is dropped first.
template <typename T>
void StartPop(T& self, engine::Vector3 startPos, float lifetime) {
    self.transform()->position(startPos);
    self.CancelInvoke("CompletePop");
    self.Invoke("CompletePop", lifetime, [&self] { self.CompletePop(); });
    self.isMoving = true;
}

template <typename T>
void EndPop(T& self) {
    self.isMoving = false;
    ObjectPoolManager::destroyPooled(self.gameObject());
}

void Rise(engine::Transform* t, float speed) {
    engine::Vector3 p = t->position();
    // Scaled by the frame time, so the climb does not depend on the frame rate: a text at speed 10
    // gains about 20 units in its 2 s.
    p.y += engine::Time::deltaTime() * speed;
    t->position(p);
}

}  // namespace

void PowerText::Init(int coin, engine::Vector3 startPos) {
    Init(std::to_string(coin), startPos);
}

void PowerText::Init(const std::string& shown, engine::Vector3 startPos) {
    text = shown;
    StartPop(*this, startPos, kLifetime);
    // Reverses the enabled(false) of the Init without arguments, which a reused object may still
    // carry.
    enabled(true);
}

void PowerText::Init() {
    isMoving = false;
    enabled(false);
}

void PowerText::CompletePop() {
    EndPop(*this);
}

void PowerText::Update() {
    if (isMoving) Rise(transform(), kRiseSpeed);
}

void RecoverHealthIcon::Init(engine::Vector3 startPos) {
    StartPop(*this, startPos, kLifetime);
}

void RecoverHealthIcon::CompletePop() {
    EndPop(*this);
}

void RecoverHealthIcon::Update() {
    if (isMoving) Rise(transform(), kRiseSpeed);
}

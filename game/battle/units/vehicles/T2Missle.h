#pragma once
#include "game/battle/units/weapons/BaseMissle.h"

// The T3's rocket: straight along its own x axis in the firing direction, exploding on terrain or
// an enemy, or where it is when its fuse runs out.
class T2Missle : public BaseMissle {
    SK_COMPONENT(T2Missle, BaseMissle)

public:
    static constexpr float moveSpeed = 1680;
    static constexpr float Fuse = 10;

    using BaseMissle::Init;
    // Arms a pooled missile afresh; without an owner it goes back to the pool and does not fly.
    void Init(int direction, float power, float damageRange, int _maxHitCnt, BaseBody* ownerTemp);
    void BuildBody() override;

protected:
    void Update() override;
};

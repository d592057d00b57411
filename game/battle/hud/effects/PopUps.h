#pragma once
#include <string>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"

// A value text that rises for 2 s above where it was popped, then goes back to its pool. The
// template shows it with an icon; the text itself is kept for what the template binds to it.
class PowerText : public engine::Behaviour {
    SK_COMPONENT(PowerText, engine::Behaviour)
public:
    static constexpr float kLifetime = 2;
    static constexpr float kRiseSpeed = 10;

    bool isMoving = false;
    const std::string& Text() const { return text; }

    void Init(int coin, engine::Vector3 startPos);
    void Init(const std::string& text, engine::Vector3 startPos);
    // Stops without popping; nothing calls it.
    void Init();
    void CompletePop();
    void Update() override;

private:
    std::string text;
};

// The heal icon: rises for 1 s, then goes back to its pool.
class RecoverHealthIcon : public engine::Behaviour {
    SK_COMPONENT(RecoverHealthIcon, engine::Behaviour)
public:
    static constexpr float kLifetime = 1;
    static constexpr float kRiseSpeed = 15;

    bool isMoving = false;

    void Init(engine::Vector3 startPos);
    void CompletePop();
    void Update() override;
};

// A counter that templates carry; it does nothing by itself.
class IncreaseEffect : public engine::Behaviour {
    SK_COMPONENT(IncreaseEffect, engine::Behaviour)
public:
    int targetInt = 0;
    int currentInt = 0;
    float increaseSpeed = 0;
    void Update() override {}
};

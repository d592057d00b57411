#pragma once
#include "game/core/singletons/ComponentSingleton.h"

// An empty single-instance scene component; nothing refers to it.
class GameController : public ComponentSingleton<GameController> {
    SK_COMPONENT(GameController, ComponentSingleton<GameController>)
public:
    void Release() override {}
};

#pragma once
#include <utility>

#include "engine/resources/EnumNames.h"

// The mode of a battle; the values are stored and sent as numbers.
enum class GameMode { Train = 0, Normal = 1, Online = 2, Zombie = 3, Dare = 4, None = 5 };

// Templates and scenes name a mode field by these.
template <>
struct engine::EnumNames<GameMode> {
    static constexpr std::pair<GameMode, const char*> values[] = {
        {GameMode::Train, "Train"},   {GameMode::Normal, "Normal"}, {GameMode::Online, "Online"},
        {GameMode::Zombie, "Zombie"}, {GameMode::Dare, "Dare"},     {GameMode::None, "None"}};
};

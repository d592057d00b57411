#pragma once

// The mode of a battle; the values are stored and sent as numbers.
enum class GameMode { Train = 0, Normal = 1, Online = 2, Zombie = 3, Dare = 4, None = 5 };

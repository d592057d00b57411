#pragma once

// How a battle ended; Timeout is judged into one of the others by the player team.
enum class BattleResult { Win = 0, Lose = 1, Planish = 2, Timeout = 3 };

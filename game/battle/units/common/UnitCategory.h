#pragma once

// A unit's category, from the first letter of its code.
enum class UnitCategory { Soldier = 1, Vehicle = 2, Aircraft = 3, Fort = 4 };

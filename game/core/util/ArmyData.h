#pragma once

// Kept for the data that names it; it carries nothing.
class ArmyData {};

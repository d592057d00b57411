#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/core/base/Json.h"

// The physics settings of the game: named layers (numbers 0..31) and which layers collide with
// which. The same file (content/settings/physics_layers.json) feeds the engine's physics.
//
//   {"layers": [{"number": 8, "name": "A"}, ...],
//    "collisions": [["A", "Terrain"], ...]}     pairs of layer names; unlisted pairs do not collide
class PhysicsLayerTable {
public:
    static constexpr int kLayerCount = 32;
    // Under the content folder.
    static constexpr const char* kSettingsPath = "settings/physics_layers.json";

    PhysicsLayerTable() = default;

    // Throws std::invalid_argument for a malformed table (a number outside 0..31, a number or name
    // given twice, an empty name, a pair naming an unknown layer).
    static PhysicsLayerTable FromJson(const Json& settings);
    // Throws std::runtime_error naming the file when it cannot be read or parsed.
    static PhysicsLayerTable Load(const std::string& path);

    // -1 when no layer has that name (names are case-sensitive).
    int NameToLayer(std::string_view name) const;
    // Empty for an unnamed or out-of-range number.
    const std::string& LayerToName(int layer) const;
    // Symmetric; false for numbers outside 0..31.
    bool Collides(int a, int b) const;
    // Bit n set when `layer` collides with layer n; 0 for numbers outside 0..31.
    std::uint32_t CollisionMask(int layer) const;

    // The table of this run: the one installed by start-up, or else, on first use, the one read from
    // content/ under the working folder (an empty table, with an error logged, when that fails).
    static const PhysicsLayerTable& Current();
    static void Install(PhysicsLayerTable table);
    // Tests only: forget the installed table.

private:
    std::array<std::string, kLayerCount> names_{};
    std::array<std::uint32_t, kLayerCount> masks_{};
};

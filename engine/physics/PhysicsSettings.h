#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Json.h"
#include "engine/base/Vector2.h"

namespace engine {

// The physics settings of a world: named layers (numbers 0..31), which layers meet which, and
// gravity in world units per second squared (100 units are one metre).
//
//   {"gravity": [0, -981],                          optional; this is the default
//    "layers": [{"number": 8, "name": "A"}, ...],
//    "collisions": [["A", "Terrain"], ...]}         pairs of layer names; unlisted pairs do not meet
struct PhysicsSettings {
    static constexpr int kLayerCount = 32;
    static constexpr Vector2 kDefaultGravity{0, -981};

    // Unnamed layers that all meet each other.
    PhysicsSettings();
    // Unnamed layers that meet nothing.
    static PhysicsSettings NoCollisions();

    // Throws std::invalid_argument for a malformed table (a number outside 0..31, a number or name
    // given twice, an empty name, a pair naming an unknown layer, a gravity that is not two numbers).
    static PhysicsSettings FromJson(const Json& settings);
    // Throws std::runtime_error naming the file when it cannot be read or parsed.
    static PhysicsSettings Load(const std::string& path);

    // -1 when no layer has that name (names are case-sensitive).
    int NameToLayer(std::string_view name) const;
    // Empty for an unnamed or out-of-range number.
    const std::string& LayerToName(int layer) const;
    // Symmetric; false for numbers outside 0..31.
    bool Collides(int a, int b) const;
    // Bit n set when `layer` meets layer n; 0 for numbers outside 0..31.
    std::uint32_t CollisionMask(int layer) const;
    void SetCollides(int a, int b, bool on);

    Vector2 gravity = kDefaultGravity;

private:
    std::array<std::string, kLayerCount> names_{};
    std::array<std::uint32_t, kLayerCount> masks_{};
};

}  // namespace engine

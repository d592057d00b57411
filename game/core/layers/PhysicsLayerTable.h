#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/physics/PhysicsSettings.h"
#include "game/core/base/Json.h"

// The physics settings of the game (content/settings/physics_layers.json, engine::PhysicsSettings):
// named layers (numbers 0..31), which layers collide with which, gravity. Start-up gives the same
// settings to the engine's physics.
class PhysicsLayerTable {
public:
    static constexpr int kLayerCount = engine::PhysicsSettings::kLayerCount;
    // Under the content folder.
    static constexpr const char* kSettingsPath = "settings/physics_layers.json";

    // No names, nothing collides.
    PhysicsLayerTable() : settings_(engine::PhysicsSettings::NoCollisions()) {}
    explicit PhysicsLayerTable(engine::PhysicsSettings settings) : settings_(std::move(settings)) {}

    // Throws std::invalid_argument for a malformed table (a number outside 0..31, a number or name
    // given twice, an empty name, a pair naming an unknown layer).
    static PhysicsLayerTable FromJson(const Json& settings);
    // Throws std::runtime_error naming the file when it cannot be read or parsed.
    static PhysicsLayerTable Load(const std::string& path);

    // -1 when no layer has that name (names are case-sensitive).
    int NameToLayer(std::string_view name) const { return settings_.NameToLayer(name); }
    // Empty for an unnamed or out-of-range number.
    const std::string& LayerToName(int layer) const { return settings_.LayerToName(layer); }
    // Symmetric; false for numbers outside 0..31.
    bool Collides(int a, int b) const { return settings_.Collides(a, b); }
    // Bit n set when `layer` collides with layer n; 0 for numbers outside 0..31.
    std::uint32_t CollisionMask(int layer) const { return settings_.CollisionMask(layer); }
    const engine::PhysicsSettings& settings() const { return settings_; }

    // The table of this run: the one installed by start-up, or else, on first use, the one read from
    // content/ under the working folder (an empty table, with an error logged, when that fails).
    static const PhysicsLayerTable& Current();
    static void Install(PhysicsLayerTable table);

private:
    engine::PhysicsSettings settings_;
};

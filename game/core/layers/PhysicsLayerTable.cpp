/*
 * Builds layer tables from JSON or from a file and holds the one in use in a per-world slot.
 * Current() fills the slot when it is empty, while Install() replaces whatever it holds.
 */
#include "game/core/layers/PhysicsLayerTable.h"

#include "engine/scene/PerWorld.h"
#include "game/core/base/MyDebug.h"

namespace {

std::unique_ptr<PhysicsLayerTable>& Installed() {
    static engine::PerWorld<std::unique_ptr<PhysicsLayerTable>> table;
    return *table;
}

}  // namespace

PhysicsLayerTable PhysicsLayerTable::FromJson(const Json& settings) {
    return PhysicsLayerTable(engine::PhysicsSettings::FromJson(settings));
}

PhysicsLayerTable PhysicsLayerTable::Load(const std::string& path) {
    return PhysicsLayerTable(engine::PhysicsSettings::Load(path));
}

const PhysicsLayerTable& PhysicsLayerTable::Current() {
    auto& t = Installed();
    if (!t) {
        std::string path = std::string("content/") + kSettingsPath;
        try {
            t = std::make_unique<PhysicsLayerTable>(Load(path));
        } catch (const std::exception& e) {
            MyDebug::Debug::LogError(std::string("Physics layers could not be loaded: ") + e.what());
            // The empty table is stored like a loaded one, so later calls neither read the file
            // nor log again until Install() puts another table in.
            t = std::make_unique<PhysicsLayerTable>();
        }
    }
    return *t;
}

// The previous table is destroyed here, so a reference obtained from Current() must not be kept
// across this call.
void PhysicsLayerTable::Install(PhysicsLayerTable table) {
    Installed() = std::make_unique<PhysicsLayerTable>(std::move(table));
}

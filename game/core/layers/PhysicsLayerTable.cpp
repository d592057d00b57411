#include "game/core/layers/PhysicsLayerTable.h"

#include <stdexcept>

#include "engine/base/FileIO.h"
#include "engine/scene/PerWorld.h"
#include "game/core/base/MyDebug.h"

namespace {

std::unique_ptr<PhysicsLayerTable>& Installed() {
    static engine::PerWorld<std::unique_ptr<PhysicsLayerTable>> table;
    return *table;
}

[[noreturn]] void Bad(const std::string& what) {
    throw std::invalid_argument("physics layers: " + what);
}

}  // namespace

PhysicsLayerTable PhysicsLayerTable::FromJson(const Json& settings) {
    PhysicsLayerTable t;
    if (!settings.is_object()) Bad("the settings are not an object");
    const Json* layers = settings.contains("layers") ? &settings["layers"] : nullptr;
    if (!layers || !layers->is_array()) Bad("\"layers\" must be a list");
    for (const Json& l : *layers) {
        if (!l.is_object() || !l.contains("number") || !l["number"].is_number_integer() ||
            !l.contains("name") || !l["name"].is_string())
            Bad("each layer needs an integer \"number\" and a text \"name\": " + JsonText(l));
        std::int64_t n = l["number"].get<std::int64_t>();
        std::string name = l["name"].get<std::string>();
        if (n < 0 || n >= kLayerCount) Bad("layer number " + std::to_string(n) + " is outside 0..31");
        if (name.empty()) Bad("layer " + std::to_string(n) + " has an empty name");
        if (!t.names_[n].empty()) Bad("layer number " + std::to_string(n) + " is given twice");
        if (t.NameToLayer(name) >= 0) Bad("layer name \"" + name + "\" is given twice");
        t.names_[n] = name;
    }
    if (settings.contains("collisions")) {
        const Json& pairs = settings["collisions"];
        if (!pairs.is_array()) Bad("\"collisions\" must be a list");
        for (const Json& p : pairs) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
                Bad("each collision is a pair of layer names: " + JsonText(p));
            int a = t.NameToLayer(p[0].get<std::string>());
            int b = t.NameToLayer(p[1].get<std::string>());
            if (a < 0 || b < 0) Bad("collision " + JsonText(p) + " names an unknown layer");
            t.masks_[a] |= 1u << b;
            t.masks_[b] |= 1u << a;
        }
    }
    return t;
}

PhysicsLayerTable PhysicsLayerTable::Load(const std::string& path) {
    const std::string text = engine::ReadFileText(path);  // says so when the path is a folder
    try {
        return FromJson(Json::parse(text));
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

int PhysicsLayerTable::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& PhysicsLayerTable::LayerToName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < kLayerCount ? names_[layer] : none;
}

bool PhysicsLayerTable::Collides(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (masks_[a] >> b) & 1u;
}

std::uint32_t PhysicsLayerTable::CollisionMask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? masks_[layer] : 0u;
}

const PhysicsLayerTable& PhysicsLayerTable::Current() {
    auto& t = Installed();
    if (!t) {
        std::string path = std::string("content/") + kSettingsPath;
        try {
            t = std::make_unique<PhysicsLayerTable>(Load(path));
        } catch (const std::exception& e) {
            MyDebug::Debug::LogError(std::string("Physics layers could not be loaded: ") + e.what());
            t = std::make_unique<PhysicsLayerTable>();
        }
    }
    return *t;
}

void PhysicsLayerTable::Install(PhysicsLayerTable table) {
    Installed() = std::make_unique<PhysicsLayerTable>(std::move(table));
}

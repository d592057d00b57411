/*
 * Holds a 32 by 32 table of which layers meet, one bit mask per layer, beside the layer names and
 * the gravity. Load reads a file and hands its parsed JSON to FromJson, which checks each entry as
 * it fills a fresh value and throws at the first bad one, so a caller gets a complete table or an
 * exception. The lookups accept any layer number and answer numbers outside the table with a
 * neutral value instead of throwing.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cmath>
#include <stdexcept>

#include "engine/base/FileIO.h"

namespace engine {

namespace {
// Compact text of a value for a message; bytes that are no UTF-8 become U+FFFD rather than throw.
std::string Text(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}
[[noreturn]] void Bad(const std::string& what) {
    throw std::invalid_argument("physics layers: " + what);
}
bool InRange(int layer) {
    return layer >= 0 && layer < PhysicsSettings::kLayerCount;
}
}  // namespace

PhysicsSettings::PhysicsSettings() {
    // All 32 bits set in each mask, so a default table lets each layer meet all others and itself.
    masks_.fill(~0u);
}

PhysicsSettings PhysicsSettings::NoCollisions() {
    PhysicsSettings s;
    s.masks_.fill(0);
    return s;
}

PhysicsSettings PhysicsSettings::FromJson(const Json& settings) {
    // Starts from a table where nothing meets, so the listed pairs are the whole matrix; without
    // "collisions" no layers meet at all.
    PhysicsSettings t = NoCollisions();
    if (!settings.is_object()) Bad("the settings are not an object");
    const Json* layers = settings.contains("layers") ? &settings["layers"] : nullptr;
    if (!layers || !layers->is_array()) Bad("\"layers\" must be a list");
    for (const Json& l : *layers) {
        if (!l.is_object() || !l.contains("number") || !l["number"].is_number_integer() ||
            !l.contains("name") || !l["name"].is_string())
            Bad("each layer needs an integer \"number\" and a text \"name\": " + Text(l));
        std::int64_t n = l["number"].get<std::int64_t>();
        std::string name = l["name"].get<std::string>();
        // Checked before n is used as an index into names_.
        if (n < 0 || n >= kLayerCount) Bad("layer number " + std::to_string(n) + " is outside 0..31");
        if (name.empty()) Bad("layer " + std::to_string(n) + " has an empty name");
        if (!t.names_[n].empty()) Bad("layer number " + std::to_string(n) + " is given twice");
        // Searches the names read so far; with an empty name refused above, -1 can only mean the
        // name is new.
        if (t.NameToLayer(name) >= 0) Bad("layer name \"" + name + "\" is given twice");
        t.names_[n] = name;
    }
    // Read after the layers, since the pairs are given by name and need the finished name table. A
    // pair may name one layer twice, which makes that layer meet itself.
    if (settings.contains("collisions")) {
        const Json& pairs = settings["collisions"];
        if (!pairs.is_array()) Bad("\"collisions\" must be a list");
        for (const Json& p : pairs) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
                Bad("each collision is a pair of layer names: " + Text(p));
            int a = t.NameToLayer(p[0].get<std::string>());
            int b = t.NameToLayer(p[1].get<std::string>());
            if (a < 0 || b < 0) Bad("collision " + Text(p) + " names an unknown layer");
            t.SetCollides(a, b, true);
        }
    }
    if (settings.contains("gravity")) {
        const Json& g = settings["gravity"];
        if (!g.is_array() || g.size() != 2 || !g[0].is_number() || !g[1].is_number())
            Bad("\"gravity\" must be two numbers [x, y]: " + Text(g));
        t.gravity = {g[0].get<float>(), g[1].get<float>()};
        if (!std::isfinite(t.gravity.x) || !std::isfinite(t.gravity.y)) Bad("\"gravity\" must be finite");
    }
    return t;
}

PhysicsSettings PhysicsSettings::Load(const std::string& path) {
    // Read outside the try, so a read error goes out as thrown; parse and table errors get the
    // path put in front.
    const std::string text = ReadFileText(path);  // says so when the path is a folder
    try {
        return FromJson(Json::parse(text));
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& PhysicsSettings::LayerToName(int layer) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    return InRange(layer) ? names_[layer] : none;
}

bool PhysicsSettings::Collides(int a, int b) const {
    // Collides(8, 3) shifts masks_[8] right by 3 and tests the lowest bit. The range checks come
    // first, as a shift by 32 or more is undefined.
    return InRange(a) && InRange(b) && ((masks_[a] >> b) & 1u);
}

std::uint32_t PhysicsSettings::CollisionMask(int layer) const {
    return InRange(layer) ? masks_[layer] : 0u;
}

void PhysicsSettings::SetCollides(int a, int b, bool on) {
    if (!InRange(a) || !InRange(b)) return;
    if (on) {
        // Both rows are written to keep the table symmetric: for layers 8 and 3, bit 3 of
        // masks_[8] and bit 8 of masks_[3]. The unsigned 1u keeps the shift to bit 31 well
        // defined.
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
}

}  // namespace engine

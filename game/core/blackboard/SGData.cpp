/*
 * Stores JSON values by key in two maps, one owned by the scene's SGData component and one static
 * per World. Put, Get, Pop and HasKey all ask MapOf for the map of the requested scope and cope
 * with getting none. The typed Get and Pop forms fetch the raw value first and then pass it
 * through the matching Cast2 function, which decides between value and default.
 */
#include "game/core/blackboard/SGData.h"

#include <limits>

#include "engine/scene/TypeRegistry.h"

SK_REGISTER(SGData) {}

// Game values are left alone, which is what lets them outlast the scene.
void SGData::Release() {
    sceneScopeDataDic.clear();
}

// The game scope does not touch inst(), so it needs no component and its result is never null.
SGData::Map* SGData::MapOf(DataScope scope) {
    if (scope == DataScope::Game) return &gameScopeDataDic.get();
    SGData* data = inst();
    return data ? &data->sceneScopeDataDic : nullptr;
}

void SGData::Put(const std::string& key, Json value, DataScope scope) {
    Map* map = MapOf(scope);
    if (!map) return;
    if (value.is_null())
        map->erase(key);
    else
        (*map)[key] = std::move(value);
}

// Returns a copy, so changing the result does not change the stored value.
Json SGData::Get(const std::string& key, DataScope scope) {
    Map* map = MapOf(scope);
    if (!map) return Json();
    auto it = map->find(key);
    return it == map->end() ? Json() : it->second;
}

Json SGData::Pop(const std::string& key, DataScope scope) {
    Map* map = MapOf(scope);
    if (!map) return Json();
    auto it = map->find(key);
    if (it == map->end()) return Json();
    // The value must be moved out before the erase, which destroys the element that holds it.
    Json value = std::move(it->second);
    map->erase(it);
    return value;
}

bool SGData::HasKey(const std::string& key, DataScope scope) {
    if (key.empty()) return false;
    Map* map = MapOf(scope);
    return map && map->count(key) > 0;
}

bool SGData::Cast2Bool(const Json& value, bool defaultValue) {
    return value.is_boolean() ? value.get<bool>() : defaultValue;
}

int SGData::Cast2Int(const Json& value, int defaultValue) {
    if (value.is_number_integer()) {
        // Unsigned values are compared as unsigned: read as signed, 18446744073709551615 would
        // become -1 and pass the range test below.
        if (value.is_number_unsigned()) {
            auto u = value.get<std::uint64_t>();
            return u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u)
                                                                                    : defaultValue;
        }
        auto i = value.get<std::int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return static_cast<int>(i);
    }
    return defaultValue;
}

// An integer is refused too: a stored 2 gives the default, a stored 2.0 gives 2.
float SGData::Cast2Float(const Json& value, float defaultValue) {
    return value.is_number_float() ? static_cast<float>(value.get<double>()) : defaultValue;
}

std::string SGData::Cast2String(const Json& value, const std::string& defaultValue) {
    return value.is_string() ? value.get<std::string>() : defaultValue;
}

// An absent key arrives as null, which none of the casts accepts, so it ends in the default just
// like a value of the wrong kind.
bool SGData::GetBool(const std::string& key, bool defaultValue, DataScope scope) {
    return Cast2Bool(Get(key, scope), defaultValue);
}
int SGData::GetInt(const std::string& key, int defaultValue, DataScope scope) {
    return Cast2Int(Get(key, scope), defaultValue);
}
float SGData::GetFloat(const std::string& key, float defaultValue, DataScope scope) {
    return Cast2Float(Get(key, scope), defaultValue);
}
std::string SGData::GetString(const std::string& key, const std::string& defaultValue, DataScope scope) {
    return Cast2String(Get(key, scope), defaultValue);
}
bool SGData::PopBool(const std::string& key, bool defaultValue, DataScope scope) {
    return Cast2Bool(Pop(key, scope), defaultValue);
}
// The removal comes before the cast: with the string "5" stored, this returns the default and the
// string is gone.
int SGData::PopInt(const std::string& key, int defaultValue, DataScope scope) {
    return Cast2Int(Pop(key, scope), defaultValue);
}
float SGData::PopFloat(const std::string& key, float defaultValue, DataScope scope) {
    return Cast2Float(Pop(key, scope), defaultValue);
}
std::string SGData::PopString(const std::string& key, const std::string& defaultValue, DataScope scope) {
    return Cast2String(Pop(key, scope), defaultValue);
}

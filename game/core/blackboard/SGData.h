#pragma once
#include <string>
#include <unordered_map>

#include "engine/scene/PerWorld.h"
#include "game/core/base/Json.h"
#include "game/core/singletons/ComponentSingleton.h"

// An in-memory blackboard that hands values from one scene to the next. Scene values live as long
// as the scene's SGData component; game values live for the whole run. A stored value is never
// null: storing null removes the key.
class SGData : public ComponentSingleton<SGData> {
    SK_COMPONENT(SGData, ComponentSingleton<SGData>)
public:
    enum class DataScope { Scene = 0, Game = 1 };

    // The scene scope goes to SGData::inst(), which makes a temporary SGData in a scene without
    // one. Where none can be made (no world) scene values are not kept: puts do nothing, reads
    // find nothing.
    static void Put(const std::string& key, Json value, DataScope scope);
    // Null when the key is absent.
    static Json Get(const std::string& key, DataScope scope);
    static Json Pop(const std::string& key, DataScope scope);
    static bool HasKey(const std::string& key, DataScope scope);

    // The stored value when it is exactly of that kind, else the default; never converts.
    static bool GetBool(const std::string& key, bool defaultValue, DataScope scope);
    static int GetInt(const std::string& key, int defaultValue, DataScope scope);
    static float GetFloat(const std::string& key, float defaultValue, DataScope scope);
    static std::string GetString(const std::string& key, const std::string& defaultValue, DataScope scope);
    // As the Get forms; the key is removed whatever its value.
    static bool PopBool(const std::string& key, bool defaultValue, DataScope scope);
    static int PopInt(const std::string& key, int defaultValue, DataScope scope);
    static float PopFloat(const std::string& key, float defaultValue, DataScope scope);
    static std::string PopString(const std::string& key, const std::string& defaultValue, DataScope scope);

    // An int is an integer number within 32 bits; a float is a number written with a fraction.
    static bool Cast2Bool(const Json& value, bool defaultValue);
    static int Cast2Int(const Json& value, int defaultValue);
    static float Cast2Float(const Json& value, float defaultValue);
    static std::string Cast2String(const Json& value, const std::string& defaultValue);

    // Drops the scene values (when any SGData is destroyed, see ComponentSingleton).
    void Release() override;

private:
    using Map = std::unordered_map<std::string, Json>;
    // Null for the scene scope when no SGData can be made.
    static Map* MapOf(DataScope scope);

    Map sceneScopeDataDic;
    // For the run: a new World starts without the last run's game values.
    static inline engine::PerWorld<Map> gameScopeDataDic;
};

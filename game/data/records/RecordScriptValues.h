/*
 * Converts lists of texts or integers between C++ and Lua by way of Json.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/script/ScriptValue.h"
#include "game/core/base/Json.h"

// Code and index lists that patched record methods take and return cross as script arrays.
template <typename V>
requires(std::is_same_v<V, std::string> ||
         std::is_same_v<V, int>) struct engine::ScriptValue<std::vector<V>> {
    static void Push(lua_State* L, const std::vector<V>& v) { ScriptValue<Json>::Push(L, Json(v)); }
    static std::vector<V> Get(lua_State* L, int i) {
        const Json j = ScriptValue<Json>::Get(L, i);
        std::vector<V> out;
        // A value that is no array reads as an empty list, not as an error.
        if (!j.is_array()) return out;
        for (const auto& e : j) {
            if constexpr (std::is_same_v<V, int>) {
                // One element of the wrong kind rejects the whole list; no shortened list is
                // returned.
                if (!e.is_number_integer()) throw ScriptError("a list of integers expected");
            } else if (!e.is_string()) {
                throw ScriptError("a list of texts expected");
            }
            out.push_back(e.get<V>());
        }
        return out;
    }
};

#pragma once
// Script conversions for the maths value types and optional values.
#include <optional>

#include "engine/base/Color.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/script/ScriptValue.h"

namespace engine {

SKIRMISH_SCRIPT_RECORD(Vector2, x, y);
SKIRMISH_SCRIPT_RECORD(Vector3, x, y, z);
SKIRMISH_SCRIPT_RECORD(Quaternion, x, y, z, w);
SKIRMISH_SCRIPT_RECORD(Color, r, g, b, a);

// nil stands for an absent value.
template <typename T>
struct ScriptValue<std::optional<T>> {
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v)
            ScriptValue<T>::Push(L, *v);
        else
            detail::PushNil(L);
    }
    static std::optional<T> Get(lua_State* L, int i) {
        if (detail::IsNilAt(L, i)) return std::nullopt;
        return ScriptValue<T>::Get(L, i);
    }
};

}  // namespace engine

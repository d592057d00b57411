#pragma once
// What a proxy of a class can reach: named fields and methods over an untyped object pointer. The
// pointer a proxy hands in always points to an object of the class the member was found on.
#include <functional>
#include <string>
#include <vector>

#include "engine/script/ScriptTypes.h"

namespace engine {

struct ScriptField {
    std::string name;
    std::function<Json(void* object)> get;
    std::function<void(void* object, const Json& value)> set;  // empty: read-only
};

class ScriptObject;

struct ScriptMethod {
    std::string name;
    // `args` is an array of the arguments after self; the result null is nil.
    std::function<Json(void* object, const Json& args)> call;
    // Set instead of `call` for a method that hands back another object (as a proxy).
    std::function<ScriptObject(void* object, const Json& args)> callObject = {};
};

struct ScriptClass {
    std::string name;
    // Members not found here are looked up on the base class (registered by name, maybe later).
    std::string base;
    // Turns an object of this class into its base part; empty when the addresses are the same.
    std::function<void*(void* object)> toBase;
    std::vector<ScriptField> fields;
    std::vector<ScriptMethod> methods;

    template <typename Derived, typename Base>
    static std::function<void*(void*)> BaseOf() {
        return [](void* p) -> void* { return static_cast<Base*>(static_cast<Derived*>(p)); };
    }
};

}  // namespace engine

#pragma once
// Internal to engine/script: every patch slot of the program by class and method name.
#include <string>

namespace engine {
class PatchSlot;
}

namespace engine::detail {

class PatchRegistry {
public:
    static void Add(PatchSlot* slot);
    // nullptr with a reason in *error (when given) for an unknown class or method.
    static PatchSlot* Find(const std::string& className, const std::string& methodName, std::string* error);
};

}  // namespace engine::detail

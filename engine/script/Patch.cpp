#include "engine/script/Patch.h"

#include <map>
#include <vector>

#include "engine/script/PatchRegistry.h"

namespace engine {
namespace detail {
namespace {

// Filled by static initialisers, so it is built on first use.
std::map<std::string, std::map<std::string, std::vector<PatchSlot*>, std::less<>>, std::less<>>& Slots() {
    static std::map<std::string, std::map<std::string, std::vector<PatchSlot*>, std::less<>>, std::less<>>
        slots;
    return slots;
}

}  // namespace

void PatchRegistry::Add(PatchSlot* slot) {
    Slots()[slot->ClassName()][slot->MethodName()].push_back(slot);
}

PatchSlot* PatchRegistry::Find(const std::string& className, const std::string& methodName,
                               std::string* error) {
    auto& slots = Slots();
    auto cls = slots.find(className);
    if (cls == slots.end()) {
        if (error) *error = "unknown class '" + className + "'";
        return nullptr;
    }
    auto method = cls->second.find(methodName);
    if (method == cls->second.end()) {
        if (error) *error = "class '" + className + "' has no patchable method '" + methodName + "'";
        return nullptr;
    }
    // Two C++ classes that declared the same script name cannot be told apart.
    if (method->second.size() > 1) {
        if (error) *error = "more than one class is named '" + className + "'";
        return nullptr;
    }
    return method->second.front();
}

}  // namespace detail

PatchSlot::PatchSlot(const char* className, const char* methodName) : class_(className), method_(methodName) {
    detail::PatchRegistry::Add(this);
}

}  // namespace engine

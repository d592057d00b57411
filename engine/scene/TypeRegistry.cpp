/*
 * Keeps one table of type descriptions by name and answers lookups along a type's base chain.
 * Register stores only the address, so a TypeInfo must outlive every later lookup.
 */
#include "engine/scene/TypeBuilder.h"

#include <map>

namespace engine {
namespace {
// Built on first use, so registering during static initialization is not too early. std::less<>
// lets Find search by string_view without making a string.
std::map<std::string, const TypeInfo*, std::less<>>& registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> r;
    return r;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MessageInfo* TypeInfo::FindMessage(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->messages)
            if (m.name == n) return &m;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// A name declared in both base and derived type is listed twice here, while FindField returns the
// derived one.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    if (base) out = base->AllFields();
    for (auto& f : fields) out.push_back(&f);
    return out;
}

void TypeRegistry::Register(const TypeInfo& info) {
    // A second type registered under the same name replaces the first.
    registry()[info.name] = &info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : registry()) out.push_back(t);
    return out;
}

}  // namespace engine

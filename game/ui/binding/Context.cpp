/*
 * Resolves member names of view models for the bindings. A name is looked up in two places, the
 * class tables chained from derived to base and the list a single object published for itself, and
 * the matches are counted together. Exactly one match is turned into a found member with its
 * property, object or command taken from the live object; several raise an error. A separate
 * registry maps class names to their tables.
 */
#include "game/ui/binding/Context.h"

#include <map>
#include <stdexcept>

#include "engine/scene/TypeBuilder.h"
#include "game/ui/binding/ComponentContext.h"

namespace Weft {

// Other leaves the switch and shares the final return with any value outside the enumerators.
const char* ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Bool:
            return "bool";
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::Double:
            return "double";
        case ValueType::Long:
            return "long";
        case ValueType::Short:
            return "short";
        case ValueType::Byte:
            return "byte";
        case ValueType::String:
            return "string";
        case ValueType::Color:
            return "colour";
        case ValueType::Vector2:
            return "2-vector";
        case ValueType::Vector3:
            return "3-vector";
        case ValueType::Json:
            return "Json";
        case ValueType::Other:
            break;
    }
    return "other";
}

// Appends to `out` without clearing it. A base member is not hidden by a derived one of the same
// name, so both are collected. The pointers refer into the tables' vectors and stay valid only
// while no member is added there.
void MemberTable::Collect(std::string_view name, std::vector<const MemberInfo*>& out) const {
    for (const MemberTable* t = this; t; t = t->base_)
        for (const MemberInfo& m : t->members_)
            if (m.name == name) out.push_back(&m);
}

namespace {
MemberLookupError Ambiguous(std::string_view name, size_t count) {
    return MemberLookupError("the name " + std::string(name) + " matches " + std::to_string(count) +
                             " members");
}
}  // namespace

// A name declared in both a class and its base is an error, not an override: two TitleProperty
// entries give "the name TitleProperty matches 2 members".
const MemberInfo* MemberTable::Find(std::string_view name) const {
    std::vector<const MemberInfo*> found;
    Collect(name, found);
    if (found.size() > 1) throw Ambiguous(name, found.size());
    return found.empty() ? nullptr : found.front();
}

namespace {
// A function-local static, so it exists as soon as the first registration runs, even from another
// file's static initialiser. The transparent comparator allows lookups by string_view without
// building a string.
std::map<std::string, const MemberTable*, std::less<>>& Types() {
    static std::map<std::string, const MemberTable*, std::less<>> types;
    return types;
}
}  // namespace

// Keeps only the table's address, so the table must outlive the registry's use. Registering a name
// again replaces the earlier table. The constant result lets WEFT_REGISTER run this as the
// initialiser of a static bool.
bool ViewModelTypes::Register(std::string name, const MemberTable& table) {
    Types()[std::move(name)] = &table;
    return true;
}

const MemberTable* ViewModelTypes::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second;
}

// Its null base ends the walk in Collect for tables chained to it.
const MemberTable& IContext::StaticMembers() {
    static const MemberTable table("Weft.IContext", nullptr);
    return table;
}

// Increments before assigning, so the first model gets 1 and 0 is free to mean no model.
IContext::IContext() {
    static std::uint64_t next = 0;
    serial_ = ++next;
}

std::optional<FoundMember> IContext::Lookup(std::string_view name) {
    std::vector<const MemberInfo*> declared;
    ClassMembers().Collect(name, declared);
    const ContextMember* own = FindMember(name);
    // Add keeps an object's own names unique, so they contribute at most 1. One class member plus
    // one own member of the same name makes 2 and throws.
    const size_t count = declared.size() + (own ? 1 : 0);
    if (count == 0) return std::nullopt;
    if (count > 1) throw Ambiguous(name, count);
    FoundMember f;
    if (own) {
        switch (own->kind) {
            case ContextMember::Kind::Property:
                f.kind = MemberKind::Property;
                f.property = own->property;
                break;
            case ContextMember::Kind::Object:
                f.object = own->object ? own->object() : nullptr;
                // Whether it is a collection can only be asked of a live object, so a getter that
                // returns null is reported as a Child with a null object.
                f.kind = f.object && f.object->AsCollection() ? MemberKind::Collection : MemberKind::Child;
                break;
            case ContextMember::Kind::Command:
                f.kind = MemberKind::Command;
                f.command = own->command;
                break;
        }
        return f;
    }
    // The count is 1 and the object has no own member here, so `declared` holds exactly one entry.
    const MemberInfo& m = *declared.front();
    f.kind = m.kind;
    f.unfit = m.unfit;
    // Only the getter that fits the member's kind is set, and the other fields stay empty. A
    // method that cannot be a command has no getter at all, just the reason in `unfit`.
    if (m.property) f.property = m.property(*this);
    if (m.object) f.object = m.object(*this);
    if (m.command) f.command = m.command(*this);
    return f;
}

// The result points into `members_`, so publishing another member can invalidate it.
const ContextMember* IContext::FindMember(std::string_view name) const {
    for (const auto& m : members_)
        if (m.name == name) return &m;
    return nullptr;
}

// Checks the object's own names only; a clash with a class member shows up later, in Lookup.
// Properties, objects and commands share one list, so a command cannot reuse an object's name.
void IContext::Add(ContextMember m) {
    if (FindMember(m.name)) throw std::logic_error("view model member published twice: " + m.name);
    members_.push_back(std::move(m));
}

// The suffix matches the one AddProperty gives class members, so "Title" is found as
// "TitleProperty" either way. Only the address is kept, so the property must live as long as this
// object can be looked up.
void IContext::PublishProperty(const std::string& name, Property<>& property) {
    ContextMember m;
    m.name = name + "Property";
    m.kind = ContextMember::Kind::Property;
    m.property = &property;
    Add(std::move(m));
}

void IContext::PublishObject(const std::string& name, std::function<IContext*()> get) {
    ContextMember m;
    m.name = name;
    m.kind = ContextMember::Kind::Object;
    m.object = std::move(get);
    Add(std::move(m));
}

void IContext::PublishCommand(const std::string& name, Command command) {
    ContextMember m;
    m.name = name;
    m.kind = ContextMember::Kind::Command;
    m.command = std::move(command);
    Add(std::move(m));
}

SK_REGISTER_NAMED(ComponentContext, "Weft.ComponentContext") {}

}  // namespace Weft

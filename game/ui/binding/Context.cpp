#include "game/ui/binding/Context.h"

#include <stdexcept>

#include "engine/scene/TypeBuilder.h"
#include "game/ui/binding/ComponentContext.h"

namespace Weft {

const ContextMember* IContext::FindMember(std::string_view name) const {
    for (const auto& m : members_)
        if (m.name == name) return &m;
    return nullptr;
}

void IContext::Add(ContextMember m) {
    if (FindMember(m.name)) throw std::logic_error("view model member published twice: " + m.name);
    members_.push_back(std::move(m));
}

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

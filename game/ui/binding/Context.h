#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/base/Callback.h"
#include "game/ui/binding/Property.h"

namespace Weft {

// A command bound from a view model: no arguments, no result.
using Command = Callback<>;

class IContext;

// One member a view model publishes by name (names are case-sensitive).
struct ContextMember {
    enum class Kind { Property, Object, Command };
    std::string name;
    Kind kind = Kind::Property;
    Property<>* property = nullptr;     // Kind::Property
    std::function<IContext*()> object;  // Kind::Object: a child view model or a collection
    Command command;                    // Kind::Command
};

// What a data context holds as its view model. The bindings find a view model's members through
// the names it publishes: an observable value N as "NProperty" (the property object, created with
// the model and never replaced), a child view model or a collection under its own name, a command
// under its own name.
class IContext {
public:
    virtual ~IContext() = default;
    IContext(const IContext&) = delete;
    IContext& operator=(const IContext&) = delete;

    // Null when nothing of that name is published.
    const ContextMember* FindMember(std::string_view name) const;
    const std::vector<ContextMember>& Members() const { return members_; }

protected:
    IContext() = default;

    // Publishes `property` as name + "Property". A name may be published once (std::logic_error).
    void PublishProperty(const std::string& name, Property<>& property);
    // The getter is asked at every lookup, so a child assigned later is seen by later lookups.
    void PublishObject(const std::string& name, std::function<IContext*()> get);
    void PublishCommand(const std::string& name, Command command);

private:
    void Add(ContextMember m);
    std::vector<ContextMember> members_;
};

// Base of plain view models (ordinary objects).
class Context : public IContext {
public:
    Context() = default;
};

}  // namespace Weft

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/base/Callback.h"
#include "game/ui/binding/Property.h"

namespace Weft {

// A command bound from a view model: no arguments, no result.
using Command = Callback<>;

class IContext;
// Collection<> is the untyped face of every Collection<T>.
template <typename T = void>
class Collection;

// A name that stands for more than one member of a view model, or a method that cannot be a
// command; the data contexts log it and cache nothing.
struct MemberLookupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class MemberKind { Property, Child, Collection, Command };

class MemberTable;

// One member of a view-model class, as its class table holds it.
struct MemberInfo {
    std::string name;  // as published: "TitleProperty", "Player", "Items", "OnTapOk"
    MemberKind kind = MemberKind::Property;
    ValueType valueType = ValueType::Other;        // properties
    Property<>* (*property)(IContext&) = nullptr;  // properties
    IContext* (*object)(IContext&) = nullptr;      // children and collections, read at each call
    Command (*command)(IContext&) = nullptr;       // commands that fit
    const char* unfit = nullptr;                   // a method that is no command: why
    const MemberTable& (*declared)() = nullptr;    // children: their model's table; collections: the items'
};

// The members of one view-model class, built once, chained to its base class's table.
class MemberTable {
public:
    MemberTable(std::string className, const MemberTable* base)
        : className_(std::move(className)), base_(base) {}

    const std::string& className() const { return className_; }
    const MemberTable* base() const { return base_; }
    const std::vector<MemberInfo>& own() const { return members_; }

    // Every member of that name in this class and its bases, nearest class first.
    void Collect(std::string_view name, std::vector<const MemberInfo*>& out) const;
    // The one member of that name; null when none; MemberLookupError when several.
    const MemberInfo* Find(std::string_view name) const;

    template <typename C, auto Member>
    void AddProperty(std::string name) {
        using P = std::remove_cvref_t<decltype(std::declval<C&>().*Member)>;
        MemberInfo m;
        m.name = std::move(name) + "Property";
        m.kind = MemberKind::Property;
        m.valueType = ValueTypeOf<typename P::ValueT>;
        m.property = [](IContext& c) -> Property<>* { return &(static_cast<C&>(c).*Member); };
        members_.push_back(std::move(m));
    }
    template <typename C, auto Member, typename Declared>
    void AddObject(std::string name, MemberKind kind) {
        MemberInfo m;
        m.name = std::move(name);
        m.kind = kind;
        if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(std::declval<C&>().*Member)>>)
            m.object = [](IContext& c) -> IContext* { return static_cast<C&>(c).*Member; };
        else
            m.object = [](IContext& c) -> IContext* { return &(static_cast<C&>(c).*Member); };
        m.declared = &Declared::StaticMembers;
        members_.push_back(std::move(m));
    }
    template <typename C, auto Method>
    void AddCommand(std::string name) {
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberKind::Command;
        if constexpr (std::is_same_v<decltype(Method), void (C::*)()>)
            m.command = [](IContext& c) { return Command(&static_cast<C&>(c), Method); };
        else
            m.unfit = "the method takes arguments or returns a value";
        members_.push_back(std::move(m));
    }

private:
    std::string className_;
    const MemberTable* base_;
    std::vector<MemberInfo> members_;
};

// View-model classes by name, for the content check of binding paths.
class ViewModelTypes {
public:
    static bool Register(std::string name, const MemberTable& table);
    static const MemberTable* Find(std::string_view name);
};

// One member published by a single object (PublishProperty and the like), beside its class's table.
struct ContextMember {
    enum class Kind { Property, Object, Command };
    std::string name;
    Kind kind = Kind::Property;
    Property<>* property = nullptr;     // Kind::Property
    std::function<IContext*()> object;  // Kind::Object: a child view model or a collection
    Command command;                    // Kind::Command
};

// A member as a lookup finds it on one object.
struct FoundMember {
    MemberKind kind = MemberKind::Property;
    Property<>* property = nullptr;
    IContext* object = nullptr;  // children and collections, as they are now
    Command command;
    const char* unfit = nullptr;
};

// What a data context holds as its view model. The bindings find a view model's members through
// the names it publishes: an observable value N as "NProperty" (the property object, created with
// the model and never replaced), a child view model or a collection under its own name, a command
// under its own name. Classes publish through their member table (WEFT_PROPERTY and the others);
// an object may publish more of its own.
class IContext {
public:
    virtual ~IContext() = default;
    IContext(const IContext&) = delete;
    IContext& operator=(const IContext&) = delete;

    // The table of classes that declare no members.
    static const MemberTable& StaticMembers();
    virtual const MemberTable& ClassMembers() const { return StaticMembers(); }
    // Non-null for a collection.
    virtual Collection<>* AsCollection() { return nullptr; }

    // The member of that name among the class's and the object's own; none when nothing has that
    // name; MemberLookupError when several members do.
    std::optional<FoundMember> Lookup(std::string_view name);

    // The object's own members (null when nothing of that name is published).
    const ContextMember* FindMember(std::string_view name) const;
    const std::vector<ContextMember>& Members() const { return members_; }

    // Tells one model object from another also when memory is reused.
    std::uint64_t Serial() const { return serial_; }

protected:
    IContext();

    // Publishes `property` as name + "Property". A name may be published once (std::logic_error).
    void PublishProperty(const std::string& name, Property<>& property);
    // The getter is asked at every lookup, so a child assigned later is seen by later lookups.
    void PublishObject(const std::string& name, std::function<IContext*()> get);
    void PublishCommand(const std::string& name, Command command);

private:
    void Add(ContextMember m);
    std::vector<ContextMember> members_;
    std::uint64_t serial_;
};

// Base of plain view models (ordinary objects). Collections hold their items by shared pointer, so
// a list row can keep the item it shows alive after the collection let it go.
class Context : public IContext, public std::enable_shared_from_this<Context> {
public:
    Context() = default;
};

// The owner's share of an item held by shared pointer; a share that owns nothing for any other.
inline std::shared_ptr<Context> Hold(Context* item) {
    if (!item) return {};
    if (std::shared_ptr<Context> owned = item->weak_from_this().lock()) return owned;
    return std::shared_ptr<Context>(std::shared_ptr<Context>(), item);
}

namespace detail {
template <int N>
struct Slot {};
}  // namespace detail

}  // namespace Weft

// In a view-model class: its member table, chained to Base's. The member macros below follow it
// and leave the class's section public.
//   class Panel : public Weft::Context {
//       WEFT_CONTEXT(Panel, Weft::Context)
//       WEFT_PROPERTY(Title, std::string)
//       WEFT_PROPERTY(Count, int, 3)
//       WEFT_CHILD(Player, PlayerModel)
//       WEFT_COLLECTION(Items, ItemModel)
//       void OnTapOk();
//       WEFT_COMMAND(OnTapOk)
//   };
// and in its .cpp, WEFT_REGISTER(Panel) so the content check knows it by name.
#define WEFT_CONTEXT(Class, Base)                                              \
public:                                                                        \
    using WeftSelf = Class;                                                    \
    static const ::Weft::MemberTable& StaticMembers() {                        \
        static const ::Weft::MemberTable table = [] {                          \
            ::Weft::MemberTable t(#Class, &Base::StaticMembers());             \
            WeftDescribe(t, ::Weft::detail::Slot<1>{});                        \
            return t;                                                          \
        }();                                                                   \
        return table;                                                          \
    }                                                                          \
    const ::Weft::MemberTable& ClassMembers() const override {                 \
        return StaticMembers();                                                \
    }                                                                          \
                                                                               \
private:                                                                       \
    static constexpr int WeftSlot0 = __COUNTER__;                              \
    template <int N>                                                           \
    static void WeftDescribe(::Weft::MemberTable&, ::Weft::detail::Slot<N>) {} \
                                                                               \
public:

// One registration step: slot n adds its member and hands on to slot n + 1 (the empty template
// ends the chain).
#define WEFT_SLOT_(n, ...)                                                                  \
    static void WeftDescribe(::Weft::MemberTable& t, ::Weft::detail::Slot<n - WeftSlot0>) { \
        __VA_ARGS__;                                                                        \
        WeftDescribe(t, ::Weft::detail::Slot<n - WeftSlot0 + 1>{});                         \
    }

// An observable value of type T published as NameProperty, with the plain accessors Name() and
// Name(value); the optional last argument is its starting value. WEFT_TYPED_PROPERTY takes the
// property class itself (Weft::IntProperty and the like).
#define WEFT_TYPED_PROPERTY(Name, P, ...)                                               \
public:                                                                                 \
    P& Name##Property() {                                                               \
        return Name##Property_;                                                         \
    }                                                                                   \
    const typename P::ValueT& Name() const {                                            \
        return Name##Property_.GetValue();                                              \
    }                                                                                   \
    void Name(typename P::ValueT v) {                                                   \
        Name##Property_.SetValue(std::move(v));                                         \
    }                                                                                   \
                                                                                        \
private:                                                                                \
    P Name##Property_{__VA_ARGS__};                                                     \
    WEFT_SLOT_(__COUNTER__, t.AddProperty<WeftSelf, &WeftSelf::Name##Property_>(#Name)) \
public:
#define WEFT_PROPERTY(Name, T, ...) WEFT_TYPED_PROPERTY(Name, ::Weft::Property<T>, __VA_ARGS__)

// A child view model of class Type, held by pointer and read at every lookup.
#define WEFT_CHILD(Name, Type)                                                                    \
public:                                                                                           \
    Type* Name() const {                                                                          \
        return Name##_;                                                                           \
    }                                                                                             \
    void Name(Type* child) {                                                                      \
        Name##_ = child;                                                                          \
    }                                                                                             \
                                                                                                  \
private:                                                                                          \
    Type* Name##_ = nullptr;                                                                      \
    WEFT_SLOT_(__COUNTER__,                                                                       \
               t.AddObject<WeftSelf, &WeftSelf::Name##_, Type>(#Name, ::Weft::MemberKind::Child)) \
public:

// A collection of ItemType view models, owned by the model.
#define WEFT_COLLECTION(Name, ItemType)                                                                    \
public:                                                                                                    \
    ::Weft::Collection<ItemType>& Name() {                                                                 \
        return Name##_;                                                                                    \
    }                                                                                                      \
                                                                                                           \
private:                                                                                                   \
    ::Weft::Collection<ItemType> Name##_;                                                                  \
    WEFT_SLOT_(__COUNTER__,                                                                                \
               t.AddObject<WeftSelf, &WeftSelf::Name##_, ItemType>(#Name, ::Weft::MemberKind::Collection)) \
public:

// A public method Name() published as a command (declare the method first).
#define WEFT_COMMAND(Name)                                                  \
private:                                                                    \
    WEFT_SLOT_(__COUNTER__, t.AddCommand<WeftSelf, &WeftSelf::Name>(#Name)) \
public:

#define WEFT_CAT_(a, b) a##b
#define WEFT_CAT(a, b) WEFT_CAT_(a, b)
#define WEFT_REGISTER_NAMED(Class, Name)                                      \
    [[maybe_unused]] static const bool WEFT_CAT(weft_registered_, __LINE__) = \
        ::Weft::ViewModelTypes::Register(Name, Class::StaticMembers())
#define WEFT_REGISTER(Class) WEFT_REGISTER_NAMED(Class, #Class)

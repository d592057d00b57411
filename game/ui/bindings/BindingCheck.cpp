/*
 * Checks the binding paths written in template and scene JSON against tables of view-model
 * members, and appends a problem where one does not resolve. Binding types first declare which of
 * their fields hold paths; those declarations sit in one shared store that the check reads. A
 * walker then goes down the object tree, carrying the member table currently in scope and swapping
 * it at data contexts, view-model components and list rows. Declarations have to be in place
 * before a document is checked, because a component type with none, on itself or a base, is passed
 * over.
 */
#include "game/ui/bindings/BindingCheck.h"

#include <map>

#include "engine/scene/TypeRegistry.h"
#include "game/data/seams/PageController.h"

namespace Weft {

namespace {

struct Declarations {
    std::map<std::string, std::vector<PathField>, std::less<>> paths;
    std::map<std::string, std::string, std::less<>> itemScopes;
};
// A function-local static is built on first use, so declarations made during static initialisation
// in other source files find the maps ready whatever the initialisation order.
Declarations& Declared() {
    static Declarations d;
    return d;
}

// The nearest declaration up the type's base chain.
template <typename Map>
const typename Map::mapped_type* Nearest(const Map& map, const engine::TypeInfo* type) {
    // Starts at the type itself, so its own entry hides the whole entry of a base; the two are not
    // merged. A null type, as for an unregistered component, skips the loop and yields null.
    for (; type; type = type->base)
        if (auto it = map.find(type->name); it != map.end()) return &it->second;
    return nullptr;
}

// The class the path's last segment is looked up in, or a problem text.
struct Walked {
    // Null means the walk failed and problem holds the reason.
    const MemberTable* table = nullptr;
    std::string last, problem;
};

Walked WalkHeads(const MemberTable& scope, const std::string& path) {
    Walked w;
    const MemberTable* t = &scope;
    size_t from = 0;
    // Each segment before a dot moves the table one level down. For "a.b.c" the loop looks up "a",
    // then "b" in a's table, and leaves "c" as the last segment. A path with no dot stays in the
    // starting scope.
    for (size_t dot; (dot = path.find('.', from)) != std::string::npos; from = dot + 1) {
        const std::string head = path.substr(from, dot - from);
        const MemberInfo* m = t->Find(head);
        if (!m || (m->kind != MemberKind::Child && m->kind != MemberKind::Collection) || !m->declared) {
            w.problem = "\"" + head + "\" is no child view model of " + t->className();
            return w;
        }
        t = &m->declared();
    }
    w.table = t;
    w.last = path.substr(from);
    return w;
}

// Empty when the path resolves to what the field needs.
std::string Resolve(const MemberTable& scope, const std::string& path, const PathField& f,
                    const MemberTable** items) {
    try {
        Walked w = WalkHeads(scope, WidgetUtils::GetCleanPath(path));
        if (!w.table) return w.problem;
        // Property members are looked up with a suffix: for "player.health" the walk ends in
        // player's table and the lookup there is "healthProperty". Collections and commands use
        // the bare segment.
        const std::string name = f.lookup == PathLookup::Property ? w.last + "Property" : w.last;
        const MemberInfo* m = w.table->Find(name);
        const std::string in = " of " + w.table->className();
        switch (f.lookup) {
            case PathLookup::Property:
                if (!m || m->kind != MemberKind::Property) return "no property " + w.last + in;
                if (!(f.accepted & Bit(m->valueType)))
                    return "the property " + w.last + in + " holds a " + ValueTypeName(m->valueType) +
                           ", which this binding does not take";
                return {};
            case PathLookup::Collection:
                if (!m || m->kind != MemberKind::Collection) return "no collection " + w.last + in;
                // Written only when the collection resolves and declares an item class; otherwise
                // the caller's pointer stays null and the children keep the surrounding scope.
                if (items && m->declared) *items = &m->declared();
                return {};
            case PathLookup::Command:
                if (!m || m->kind != MemberKind::Command) return "no command " + w.last + in;
                if (m->unfit) return "the command " + w.last + in + " cannot be bound: " + m->unfit;
                return {};
        }
    } catch (const std::exception& e) {
        // An exception becomes this path's problem text, so the walk continues with the remaining
        // paths.
        return e.what();
    }
    return {};
}

// The scope under a data context whose model is unknown: reported once, its bindings not again.
const MemberTable& Unknown() {
    // Recognised by address, not by content, so it has to remain a single static object.
    static const MemberTable table("?", nullptr);
    return table;
}

class Walker {
public:
    Walker(const engine::CheckedDocument& doc, std::vector<engine::ContentProblem>& problems)
        : doc_(doc), problems_(problems) {}

    void Object(const Json& o, const std::string& where, const MemberTable* scope) {
        if (!o.is_object()) return;
        const Json* components = o.contains("components") ? &o["components"] : nullptr;
        if (components && components->is_array()) {
            // The scope is settled before any component is checked, so a binding listed ahead of
            // the data context on the same object still resolves against it.
            scope = ScopeOf(*components, where, scope);
            const MemberTable* rows = nullptr;
            for (size_t i = 0; i < components->size(); ++i)
                Component((*components)[i], where + "/components/" + std::to_string(i), scope, rows);
            // Row scope reaches only the children. The list's own components were checked above
            // against the outer scope, which is where its collection path belongs.
            if (rows) scope = rows;
        }
        if (o.contains("children") && o["children"].is_array())
            for (size_t i = 0; i < o["children"].size(); ++i)
                Object(o["children"][i], where + "/children/" + std::to_string(i), scope);
    }

private:
    // A data context that names its model, or a registered model on the object, starts a scope.
    const MemberTable* ScopeOf(const Json& components, const std::string& where, const MemberTable* scope) {
        static const engine::TypeInfo& context = WidgetDataContext::StaticType();
        for (size_t i = 0; i < components.size(); ++i) {
            const Json& c = components[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
            const std::string& type = c["type"].get_ref<const std::string&>();
            const engine::TypeInfo* info = engine::TypeRegistry::Find(type);
            if (info && info->IsA(context) && c.contains("viewModel") && c["viewModel"].is_string()) {
                const std::string& name = c["viewModel"].get_ref<const std::string&>();
                // A named data context ends the search at once, so it wins over a view-model
                // component wherever that stands in the array. Among several view-model components
                // the last one wins.
                if (const MemberTable* t = ViewModelTypes::Find(name)) return t;
                Problem(where + "/components/" + std::to_string(i) + "/viewModel",
                        "no view-model class named \"" + name + "\"");
                return &Unknown();
            }
            if (const MemberTable* t = ViewModelTypes::Find(type)) scope = t;
        }
        return scope;
    }

    void Component(const Json& c, const std::string& where, const MemberTable* scope,
                   const MemberTable*& rows) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) return;
        const engine::TypeInfo* info = engine::TypeRegistry::Find(c["type"].get_ref<const std::string&>());
        const auto* fields = Nearest(Declared().paths, info);
        if (!fields) return;
        const std::string* itemField = Nearest(Declared().itemScopes, info);
        for (const PathField& f : *fields) {
            if (!c.contains(f.field) || !c[f.field].is_string()) continue;
            const std::string& path = c[f.field].get_ref<const std::string&>();
            // The unknown scope is also inherited by children, which stay silent until a nested
            // context supplies a known class.
            if (path.empty() || scope == &Unknown()) continue;
            if (!scope) {
                Problem(where + "/" + f.field,
                        "the binding path \"" + path +
                            "\" has no view-model class to be checked against (name one "
                            "with \"viewModel\" on a data context above it)");
                continue;
            }
            // Only the field declared as the item scope may set the row table; for other fields
            // Resolve gets null and reports no item class.
            const MemberTable** items = itemField && *itemField == f.field ? &rows : nullptr;
            std::string problem = Resolve(*scope, path, f, items);
            if (!problem.empty())
                Problem(where + "/" + f.field, "the binding path \"" + path + "\": " + problem);
        }
    }

    void Problem(const std::string& where, std::string message) {
        // The location is built up like a JSON pointer, for example
        // "/objects/0/components/1/Path".
        problems_.push_back({doc_.file, where, std::move(message)});
    }

    // Both members are references, so the document and the problem list must outlive the walker.
    const engine::CheckedDocument& doc_;
    std::vector<engine::ContentProblem>& problems_;
};

}  // namespace

void DeclareBindingPaths(const std::string& typeName, std::vector<PathField> fields) {
    // Declaring a type again replaces its earlier list.
    Declared().paths[typeName] = std::move(fields);
}

void DeclareItemScope(const std::string& typeName, const std::string& field) {
    Declared().itemScopes[typeName] = field;
}

void CheckBindingPaths(const engine::CheckedDocument& doc, std::vector<engine::ContentProblem>& problems) {
    Walker w(doc, problems);
    const Json& j = doc.json;
    // A template is itself the root object, so its locations start at "/components" or
    // "/children".
    if (!doc.scene) {
        w.Object(j, "", nullptr);
        return;
    }
    // A scene is either an object with an "objects" array or a bare array. In the second case the
    // base is empty and locations start at "/0".
    const Json& objects = j.is_object() && j.contains("objects") ? j["objects"] : j;
    const std::string base = j.is_object() ? "/objects" : "";
    if (objects.is_array())
        for (size_t i = 0; i < objects.size(); ++i)
            w.Object(objects[i], base + "/" + std::to_string(i), nullptr);
}

namespace {
// The initialiser runs for its side effects during static initialisation; the value itself is not
// read.
[[maybe_unused]] const bool registered = [] {
    DeclareBindingPaths("Weft.BooleanBinding", {{"Path", PathLookup::Property, kBooleanTypes}});
    DeclareBindingPaths("Weft.TextBinding", {{"Path", PathLookup::Property, kTextTypes}});
    DeclareBindingPaths("Weft.NumericBinding", {{"Path", PathLookup::Property, kNumberTypes}});
    // Path is repeated here because this entry hides the one of NumericBinding. Polling types
    // derived from this class pick up all three fields through the base chain.
    DeclareBindingPaths("Weft.CustomBoundsNumericBinding", {{"Path", PathLookup::Property, kNumberTypes},
                                                            {"MinPath", PathLookup::Property, kNumberTypes},
                                                            {"MaxPath", PathLookup::Property, kNumberTypes}});
    DeclareBindingPaths("Weft.ColorBinding", {{"Path", PathLookup::Property, kColorTypes}});
    DeclareBindingPaths("Weft.Vector3Binding", {{"Path", PathLookup::Property, kVector3Types}});
    // The accepted set is 0 because command lookups do not consult it.
    DeclareBindingPaths("Weft.CommandBinding", {{"Path", PathLookup::Command, 0}});
    WidgetUtils::DeclareLocalizedFormat("Weft.TextBinding", "Format");
    engine::AddContentCheck("binding paths", engine::ContentCheck(&CheckBindingPaths));
    return true;
}();
}  // namespace

}  // namespace Weft

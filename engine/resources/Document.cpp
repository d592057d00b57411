/*
 * Checks parsed templates and scenes and builds live objects from them. TemplateDocument and
 * SceneDocument bring both shapes into one Document, a list of root nodes with their JSON
 * pointers. Check tries component values on throwaway instances and collects problems. Build makes
 * the objects and components first, sets the fields afterwards and logs what still fails. Both use
 * the same field table but pass a different FieldContext: one looks references up in the JSON, the
 * other among the objects made. Build relies on a document that passed Check, and a Document
 * points into its JSON, which must outlive it.
 */
#include "engine/resources/Document.h"

#include <map>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace engine::detail {
namespace {

const char* const kDefaultName = "GameObject";

// Used both for making objects and for following references, so an object without a name is
// created as "GameObject" and can be found under that name.
std::string NodeName(const Json& node) {
    auto it = node.find("name");
    return it != node.end() && it->is_string() ? it->get<std::string>() : kDefaultName;
}

// Null for a missing key as well as for a value that is not a list. The pointer leads into the
// document and is not a copy.
const Json* ListOf(const Json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_array() ? &*it : nullptr;
}

// The node a reference path names: children by name, the first of a name wins (as Transform::Find).
const Json& FindNode(const Document& doc, std::string_view path) {
    const Json* cur = nullptr;
    std::string_view rest = path;
    // Cuts the next step off `rest` and skips empty ones: "A//B/" gives "A", then "B", then an
    // empty view, which means the path is used up.
    auto nextStep = [&rest]() -> std::string_view {
        while (!rest.empty()) {
            size_t slash = rest.find('/');
            std::string_view step = rest.substr(0, slash);
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            if (!step.empty()) return step;
        }
        return {};
    };
    if (doc.scene) {
        std::string_view first = nextStep();
        if (first.empty()) throw FieldError("a reference in a scene starts with the name of a root object");
        for (const Json* r : doc.roots)
            if (r->is_object() && NodeName(*r) == first) {
                cur = r;
                break;
            }
    } else if (!doc.roots.empty()) {
        // A template path starts below the root and does not name it: "Body/Gun" is a child of the
        // root's child "Body", and an empty path is the root itself.
        cur = doc.roots.front();
    }
    // Ends when the steps run out, with `cur` as the answer, or when a step is not found and `cur`
    // is null. It does not go back: with two children called "Arm", "Arm/Hand" is searched for in
    // the first alone.
    for (std::string_view step = cur ? nextStep() : std::string_view{}; cur && !step.empty();
         step = nextStep()) {
        const Json* found = nullptr;
        if (const Json* kids = ListOf(*cur, "children"))
            for (const Json& k : *kids)
                if (k.is_object() && NodeName(k) == step) {
                    found = &k;
                    break;
                }
        cur = found;
    }
    if (!cur) throw FieldError("no object at \"" + std::string(path) + "\"");
    return *cur;
}

// A component of a derived type counts too, so a reference to a base type is met by its
// subclasses. Unknown types are passed over here; Checker::Component reports them.
bool NodeHasComponent(const Json& node, const TypeInfo& type) {
    if (const Json* comps = ListOf(node, "components"))
        for (const Json& c : *comps)
            if (c.is_object() && c.contains("type") && c["type"].is_string())
                if (const TypeInfo* t = TypeRegistry::Find(c["type"].get_ref<const std::string&>());
                    t && t->IsA(type))
                    return true;
    return false;
}

// The component type a reference asks for: the named one (which must fit the field) or the field's own.
const TypeInfo& WantedType(const RefSpec& ref, const TypeInfo& fieldType) {
    if (ref.component.empty()) return fieldType;
    const TypeInfo* named = TypeRegistry::Find(ref.component);
    // The second argument is added to the problem's location, so the report points at the
    // reference's "component" key and not at the whole field.
    if (!named) throw FieldError("unknown component type \"" + ref.component + "\"", "/component");
    if (!named->IsA(fieldType)) throw FieldError(ref.component + " is not a " + fieldType.name, "/component");
    return *named;
}

std::string Describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::boolean:
            return "a bool";
        // The signed, unsigned and floating number types of the JSON library all end up here.
        default:
            return "a number";
    }
}

// Answers references from the JSON alone. No objects exist yet, so success gives null and failure
// throws FieldError; Checking() lets a field's code tell this apart from building.
class CheckContext : public FieldContext {
public:
    CheckContext(const Document& doc, const TemplateCheck& templates) : doc_(doc), templates_(templates) {}
    bool Checking() const override { return true; }
    SceneObject* ResolveObject(const RefSpec& ref) override {
        FindNode(doc_, ref.path);
        return nullptr;
    }
    Component* ResolveComponent(const RefSpec& ref, const TypeInfo& fieldType) override {
        const TypeInfo& want = WantedType(ref, fieldType);
        if (!NodeHasComponent(FindNode(doc_, ref.path), want))
            throw FieldError("no " + want.name + " on \"" + ref.path + "\"");
        return nullptr;
    }
    std::shared_ptr<const Template> ResolveTemplate(const std::string& path) override {
        // With an empty callback, template references are accepted without a look at their target.
        if (templates_) templates_(path);
        return nullptr;
    }

private:
    const Document& doc_;
    const TemplateCheck& templates_;
};

// Where the checker stands in the document. Pointer texts are made only for problems, so that
// checking stays linear in the size of the document however deep its objects go.
class PointerPath {
public:
    explicit PointerPath(std::string_view base) : base_(base) {}
    void Push(std::string_view key) { steps_.push_back({key, 0}); }
    // Stored one higher so that 0 can mark a key step: index 0 is kept as 1 and printed as "0"
    // again.
    void Push(size_t index) { steps_.push_back({{}, index + 1}); }
    void Pop() { steps_.pop_back(); }
    std::string Text() const {
        std::string out(base_);
        // Keys are escaped here. The base is used as it stands, since it is already a finished
        // pointer.
        for (const Step& s : steps_)
            out += "/" + (s.index ? std::to_string(s.index - 1) : PointerStep(s.key));
        return out;
    }

private:
    struct Step {
        // A view of text owned by the document, so the document must stay alive and unchanged
        // while the path is in use.
        std::string_view key;
        size_t index;  // index + 1; 0 for a key
    };
    std::string_view base_;
    std::vector<Step> steps_;
};

// Walks the roots of one document and adds a problem for each fault, going on after it, so one run
// can report many. Node handles objects and Component their component entries; both keep the
// current place in path_.
class Checker {
public:
    Checker(const Document& doc, std::vector<ContentProblem>& problems, const TemplateCheck& templates)
        : doc_(doc), problems_(problems), ctx_(doc, templates) {}

    void Root(const Json& node, std::string_view pointer) {
        PointerPath path(pointer);
        // Points at a local, so Node, Component and Add may run only inside this call.
        path_ = &path;
        Node(node, doc_.rootDepth);
        path_ = nullptr;
    }

private:
    // `depth` counts the JSON levels down to this object (the root of a template is level 1).
    void Node(const Json& node, int depth) {
        if (!node.is_object()) return Add("expected an object, got " + Describe(node));
        // The object is reported once and its contents are not visited, which also bounds the
        // recursion.
        if (depth > Resources::kMaxJsonDepth) return Add(TooDeepMessage());
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            Step step(*path_, key);
            if (key == "name" || key == "tag") {
                if (!v.is_string()) Add("expected a text");
            } else if (key == "layer") {
                // The type is tested first because get<int64_t>() throws on a text or a list. A
                // number written as 3.0 is not of integer type and is refused.
                if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
                    Add("expected a layer number 0..31");
            } else if (key == "active") {
                if (!v.is_boolean()) Add("expected true or false");
            } else if (key == "position" || key == "rotation" || key == "scale") {
                try {
                    // The converted value is dropped; what counts is whether it throws.
                    // TreeBuilder::Create uses the same conversion, so both accept the same forms.
                    fields::ToVector3(v);
                } catch (const FieldError& e) {
                    Add(e.what(), e.where());
                }
            } else if (key == "components" || key == "children") {
                if (!v.is_array()) {
                    Add("expected a list");
                    continue;
                }
                // A child object lies two JSON levels further down, one for the list and one for
                // itself: with a template's root at 1, its children are at 3 and theirs at 5.
                for (size_t i = 0; i < v.size(); ++i) {
                    Step item(*path_, i);
                    if (key == "components")
                        Component(v[i]);
                    else
                        Node(v[i], depth + 2);
                }
            } else {
                Add("unknown key \"" + key + "\"");
            }
        }
    }

    void Component(const Json& entry) {
        if (!entry.is_object()) return Add("expected a component {\"type\": ...}, got " + Describe(entry));
        auto t = entry.find("type");
        if (t == entry.end() || !t->is_string()) return Add("a component needs its \"type\" as a text");
        const std::string& typeName = t->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) return Add("unknown component type \"" + typeName + "\"", "/type");
        // A type without a create function can serve as the base a reference asks for but not as a
        // component entry.
        if (!type->create) return Add(typeName + " is abstract and cannot be made", "/type");
        // Values are tried on a scratch instance: the field table's own conversions decide.
        std::unique_ptr<engine::Component> scratch;
        try {
            // The instance is not attached to an object, so constructors and field setters have to
            // cope without one. It is destroyed when this entry is done.
            scratch = type->create();
        } catch (const std::exception& e) {
            return Add(typeName + " could not be made: " + e.what(), "/type");
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            Step step(*path_, key);
            // Handled apart because Build sets it through the component itself and not through the
            // field table.
            if (key == "enabled") {
                if (!it.value().is_boolean()) Add("expected true or false");
                continue;
            }
            const FieldInfo* field = type->FindField(key);
            if (!field) {
                Add("unknown field \"" + key + "\" of " + typeName);
                continue;
            }
            try {
                // Runs the same setter as Build, but with the checking context, so references
                // inside the value are looked up in the JSON.
                field->set(*scratch, it.value(), &ctx_);
            } catch (const FieldError& e) {
                // FieldError is caught first because it also tells which part of the value is
                // wrong; other exceptions are reported at the field as a whole.
                Add(e.what(), e.where());
            } catch (const std::exception& e) {
                Add(e.what());
            }
        }
    }

    // Keeps a key or index on the path for as long as it is in scope, so `continue`, an early
    // return or an exception cannot leave a stale step behind. Copying is off because a copy would
    // pop twice.
    struct Step {
        Step(PointerPath& path, std::string_view key) : path(path) { path.Push(key); }
        Step(PointerPath& path, size_t index) : path(path) { path.Push(index); }
        ~Step() { path.Pop(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
        PointerPath& path;
    };

    // A problem at the current place (and `below` it).
    void Add(std::string message, const std::string& below = {}) {
        problems_.push_back({doc_.file, path_->Text() + below, std::move(message)});
    }

    const Document& doc_;
    std::vector<ContentProblem>& problems_;
    CheckContext ctx_;
    PointerPath* path_ = nullptr;
};

// Resolves references to live objects: FindNode picks the JSON node and `objects` gives the object
// made from it.
class BuildContext : public FieldContext {
public:
    explicit BuildContext(const Document& doc) : doc_(doc) {}
    // Keyed by the node's address, which tells apart objects of the same name. The JSON must
    // therefore stay in place and unchanged during the build.
    std::unordered_map<const Json*, SceneObject*> objects;

    SceneObject* ResolveObject(const RefSpec& ref) override {
        auto it = objects.find(&FindNode(doc_, ref.path));
        if (it == objects.end()) throw FieldError("no object at \"" + ref.path + "\"");
        return it->second;
    }
    Component* ResolveComponent(const RefSpec& ref, const TypeInfo& fieldType) override {
        const TypeInfo& want = WantedType(ref, fieldType);
        // The first living component that fits wins, in the order the object holds them.
        for (auto& c : ResolveObject(ref)->components())
            if (c->alive() && c->GetType().IsA(want)) return c.get();
        throw FieldError("no " + want.name + " on \"" + ref.path + "\"");
    }
    std::shared_ptr<const Template> ResolveTemplate(const std::string& path) override {
        // One load per path while building, however often the document names it.
        auto it = templates_.find(path);
        // A failed load is kept as null, so the path is not loaded again, yet each field that
        // names it still gets its own error.
        if (it == templates_.end()) it = templates_.emplace(path, Resources::Load<Template>(path)).first;
        if (!it->second) throw FieldError("no template at \"" + path + "\"");
        return it->second;
    }

private:
    const Document& doc_;
    std::map<std::string, std::shared_ptr<const Template>> templates_;
};

// Objects made while building, kept so that a problem met only now can still say where it is.
struct BuiltNode {
    int parent;    // index into the list; -1 for a root
    size_t index;  // place among the parent's children, or the root's place in the document
};

// A component that exists but still waits for its values. `node` is an index into the builder's
// list and, with `index`, is enough to work out its JSON pointer if a value fails.
struct PendingComponent {
    const Json* entry;
    int node;
    size_t index;  // place in the node's component list
    engine::Component* component;
};

// Makes the objects and components of a document without setting component fields; the components
// are left in `pending` for Build to fill in.
class TreeBuilder {
public:
    TreeBuilder(World& world, const Document& doc, BuildContext& ctx) : world_(world), doc_(doc), ctx_(ctx) {}

    // Parents before children, depth first: the order of the document. Checked documents are at
    // most a few hundred objects deep, so the recursion stays shallow.
    SceneObject* Create(const Json& node, int parent, size_t index, Transform* under) {
        // Taken before the push, this is the new node's own index. Nodes refer to each other by
        // index because the list may move in memory as children are added.
        const int self = static_cast<int>(nodes_.size());
        nodes_.push_back({parent, index});
        SceneObject* o = world_.CreateObject(NodeName(node), under, node.value("active", true));
        // Entered for each object as it is made, so by the time Build sets fields the whole
        // document can be referred to.
        ctx_.objects[&node] = o;
        if (auto it = node.find("tag"); it != node.end()) o->tag(it->get<std::string>());
        if (auto it = node.find("layer"); it != node.end()) o->layer(it->get<int>());
        Transform* t = o->transform();
        // Transform keys that are missing leave the new object's values as they are.
        if (auto it = node.find("position"); it != node.end()) t->localPosition(fields::ToVector3(*it));
        if (auto it = node.find("rotation"); it != node.end())
            t->localRotation(Quaternion::Euler(fields::ToVector3(*it)));
        if (auto it = node.find("scale"); it != node.end())
            t->localScale(fields::ToVector3(*it, Vector3::One()));
        if (const Json* comps = ListOf(node, "components")) {
            for (size_t i = 0; i < comps->size(); ++i) {
                const Json& entry = (*comps)[i];
                // Reads "type" without testing it, which relies on Check having passed: the JSON
                // library leaves a missing key undefined here.
                engine::Component* c = o->AddComponent(entry["type"].get_ref<const std::string&>());
                if (!c) {
                    Report(ComponentPointer(self, i), "component could not be added");
                    continue;
                }
                // Keeps the place in the document's list, not the count of components added, so
                // pointers stay right after one that could not be added.
                pending.push_back({&entry, self, i, c});
            }
        }
        if (const Json* kids = ListOf(node, "children"))
            for (size_t i = 0; i < kids->size(); ++i) Create((*kids)[i], self, i, t);
        return o;
    }

    std::string ComponentPointer(int node, size_t index) const {
        std::vector<size_t> chain;
        // Climbs from the node to its root, so the root's place in the document is the last entry
        // of the chain.
        for (int n = node; n >= 0; n = nodes_[n].parent) chain.push_back(nodes_[n].index);
        std::string out = doc_.pointers[chain.back()];
        // Runs from just below the root down to the node. For component 2 on the second child of a
        // template's root the chain is {1, 0}, the base is empty and the result
        // "/children/1/components/2".
        for (size_t i = chain.size() - 1; i-- > 0;) out += "/children/" + std::to_string(chain[i]);
        return out + "/components/" + std::to_string(index);
    }

    void Report(const std::string& at, const char* message) const {
        Log::Error(ContentProblem{doc_.file, at, message}.Text());
    }

    std::vector<PendingComponent> pending;

private:
    World& world_;
    const Document& doc_;
    BuildContext& ctx_;
    std::vector<BuiltNode> nodes_;
};

}  // namespace

// Escapes a key for use in a JSON Pointer, where '/' separates steps and '~' starts an escape:
// "a/b~c" becomes "a~1b~0c". Going through the source once keeps the added '~' from being escaped
// again.
std::string PointerStep(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

Document TemplateDocument(std::string file, const Json& root) {
    Document d;
    d.file = std::move(file);
    d.roots = {&root};
    // The empty pointer stands for the whole document, so places below the root begin with
    // "/components" or "/children".
    d.pointers = {""};
    d.rootDepth = 1;
    return d;
}

// Accepts a bare list or an object with "objects". False means there is no list to go through; an
// unknown key is added to `problems` but the result is still true, so callers have to look at
// both.
bool SceneDocument(std::string file, const Json& doc, Document& out, std::vector<ContentProblem>& problems) {
    out = {};
    out.file = std::move(file);
    out.scene = true;
    // The list is level 1 and its objects level 2; the wrapping object of the other form adds one
    // more level.
    out.rootDepth = 2;
    const Json* list = &doc;
    std::string base;
    if (doc.is_object()) {
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects")
                problems.push_back(
                    {out.file, "/" + PointerStep(it.key()), "unknown key \"" + it.key() + "\""});
        auto it = doc.find("objects");
        // A missing "objects" becomes null and so meets the same message as one that is not a
        // list.
        list = it == doc.end() ? nullptr : &*it;
        base = "/objects";
        out.rootDepth = 3;
    }
    if (!list || !list->is_array()) {
        problems.push_back({out.file, base, "a scene is {\"objects\": [...]} or a list of objects"});
        return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        // `roots` and `pointers` grow together, so the same index in both means the same object.
        // The roots point into `doc`, which must outlive `out`.
        out.roots.push_back(&(*list)[i]);
        out.pointers.push_back(base + "/" + std::to_string(i));
    }
    return true;
}

// One Checker serves all roots, and its context sees the whole document, so a reference from one
// root object of a scene to another can be followed. Problems are added after those already in the
// list.
void Check(const Document& doc, std::vector<ContentProblem>& problems, const TemplateCheck& templates) {
    Checker checker(doc, problems, templates);
    for (size_t i = 0; i < doc.roots.size(); ++i) checker.Root(*doc.roots[i], doc.pointers[i]);
}

// Returns the root objects in document order, placed under `parent`. Needs a current World.
std::vector<SceneObject*> Build(const Document& doc, Transform* parent) {
    BuildContext ctx(doc);
    TreeBuilder builder(World::Current(), doc, ctx);
    std::vector<SceneObject*> roots;
    // Every object and component exists before any field is set, so references may point forward.
    for (size_t i = 0; i < doc.roots.size(); ++i)
        roots.push_back(builder.Create(*doc.roots[i], -1, i, parent));
    // Components get their values in the order they were made, parents before children.
    for (const PendingComponent& p : builder.pending) {
        const TypeInfo& type = p.component->GetType();
        for (auto it = p.entry->begin(); it != p.entry->end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "enabled") {
                p.component->enabled(it.value().get<bool>());
                continue;
            }
            const FieldInfo* field = type.FindField(key);
            if (!field) continue;  // the document was checked
            // Called only when a value fails, so the pointer text costs nothing otherwise.
            auto at = [&] { return builder.ComponentPointer(p.node, p.index) + "/" + PointerStep(key); };
            try {
                // A value can still fail here after a clean check, for instance when a component
                // it refers to could not be added. It is logged, and the remaining fields are
                // still set.
                field->set(*p.component, it.value(), &ctx);
            } catch (const FieldError& e) {
                builder.Report(at() + e.where(), e.what());
            } catch (const std::exception& e) {
                builder.Report(at(), e.what());
            }
        }
    }
    return roots;
}

std::string TooDeepMessage() {
    // Takes the number from the limit itself, so the message follows when the limit changes.
    return "nested deeper than " + std::to_string(Resources::kMaxJsonDepth) + " levels";
}

}  // namespace engine::detail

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

std::string NodeName(const Json& node) {
    auto it = node.find("name");
    return it != node.end() && it->is_string() ? it->get<std::string>() : kDefaultName;
}

const Json* ListOf(const Json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_array() ? &*it : nullptr;
}

// The node a reference path names: children by name, the first of a name wins (as Transform::Find).
const Json& FindNode(const Document& doc, std::string_view path) {
    const Json* cur = nullptr;
    std::string_view rest = path;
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
        cur = doc.roots.front();
    }
    for (std::string_view step = cur ? nextStep() : std::string_view{}; cur && !step.empty(); step = nextStep()) {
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

bool NodeHasComponent(const Json& node, const TypeInfo& type) {
    if (const Json* comps = ListOf(node, "components"))
        for (const Json& c : *comps)
            if (c.is_object() && c.contains("type") && c["type"].is_string())
                if (const TypeInfo* t = TypeRegistry::Find(c["type"].get_ref<const std::string&>()); t && t->IsA(type))
                    return true;
    return false;
}

// The component type a reference asks for: the named one (which must fit the field) or the field's own.
const TypeInfo& WantedType(const RefSpec& ref, const TypeInfo& fieldType) {
    if (ref.component.empty()) return fieldType;
    const TypeInfo* named = TypeRegistry::Find(ref.component);
    if (!named) throw FieldError("unknown component type \"" + ref.component + "\"", "/component");
    if (!named->IsA(fieldType)) throw FieldError(ref.component + " is not a " + fieldType.name, "/component");
    return *named;
}

std::string Describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "a list";
        case Json::value_t::string: return "a text";
        case Json::value_t::boolean: return "a bool";
        default: return "a number";
    }
}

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
        if (templates_) templates_(path);
        return nullptr;
    }

private:
    const Document& doc_;
    const TemplateCheck& templates_;
};

class Checker {
public:
    Checker(const Document& doc, std::vector<ContentProblem>& problems, const TemplateCheck& templates)
        : doc_(doc), problems_(problems), ctx_(doc, templates) {}

    void Node(const Json& node, const std::string& at) {
        if (!node.is_object()) return Add(at, "expected an object, got " + Describe(node));
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            const std::string here = at + "/" + PointerStep(key);
            if (key == "name" || key == "tag") {
                if (!v.is_string()) Add(here, "expected a text");
            } else if (key == "layer") {
                if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
                    Add(here, "expected a layer number 0..31");
            } else if (key == "active") {
                if (!v.is_boolean()) Add(here, "expected true or false");
            } else if (key == "position" || key == "rotation" || key == "scale") {
                try {
                    fields::ToVector3(v);
                } catch (const FieldError& e) {
                    Add(here + e.where(), e.what());
                }
            } else if (key == "components" || key == "children") {
                if (!v.is_array()) {
                    Add(here, "expected a list");
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    const std::string item = here + "/" + std::to_string(i);
                    if (key == "components")
                        Component(v[i], item);
                    else
                        Node(v[i], item);
                }
            } else {
                Add(here, "unknown key \"" + key + "\"");
            }
        }
    }

private:
    void Component(const Json& entry, const std::string& at) {
        if (!entry.is_object()) return Add(at, "expected a component {\"type\": ...}, got " + Describe(entry));
        auto t = entry.find("type");
        if (t == entry.end() || !t->is_string()) return Add(at, "a component needs its \"type\" as a text");
        const std::string& typeName = t->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) return Add(at + "/type", "unknown component type \"" + typeName + "\"");
        if (!type->create) return Add(at + "/type", typeName + " is abstract and cannot be made");
        // Values are tried on a scratch instance: the field table's own conversions decide.
        std::unique_ptr<engine::Component> scratch;
        try {
            scratch = type->create();
        } catch (const std::exception& e) {
            return Add(at + "/type", typeName + " could not be made: " + e.what());
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            const std::string here = at + "/" + PointerStep(key);
            if (key == "type") continue;
            if (key == "enabled") {
                if (!it.value().is_boolean()) Add(here, "expected true or false");
                continue;
            }
            const FieldInfo* field = type->FindField(key);
            if (!field) {
                Add(here, "unknown field \"" + key + "\" of " + typeName);
                continue;
            }
            try {
                field->set(*scratch, it.value(), &ctx_);
            } catch (const FieldError& e) {
                Add(here + e.where(), e.what());
            } catch (const std::exception& e) {
                Add(here, e.what());
            }
        }
    }

    void Add(const std::string& at, std::string message) { problems_.push_back({doc_.file, at, std::move(message)}); }

    const Document& doc_;
    std::vector<ContentProblem>& problems_;
    CheckContext ctx_;
};

class BuildContext : public FieldContext {
public:
    explicit BuildContext(const Document& doc) : doc_(doc) {}
    std::unordered_map<const Json*, SceneObject*> objects;

    SceneObject* ResolveObject(const RefSpec& ref) override {
        auto it = objects.find(&FindNode(doc_, ref.path));
        if (it == objects.end()) throw FieldError("no object at \"" + ref.path + "\"");
        return it->second;
    }
    Component* ResolveComponent(const RefSpec& ref, const TypeInfo& fieldType) override {
        const TypeInfo& want = WantedType(ref, fieldType);
        for (auto& c : ResolveObject(ref)->components())
            if (c->alive() && c->GetType().IsA(want)) return c.get();
        throw FieldError("no " + want.name + " on \"" + ref.path + "\"");
    }
    std::shared_ptr<const Template> ResolveTemplate(const std::string& path) override {
        // One load per path while building, however often the document names it.
        auto it = templates_.find(path);
        if (it == templates_.end()) it = templates_.emplace(path, Resources::Load<Template>(path)).first;
        if (!it->second) throw FieldError("no template at \"" + path + "\"");
        return it->second;
    }

private:
    const Document& doc_;
    std::map<std::string, std::shared_ptr<const Template>> templates_;
};

struct PendingComponent {
    const Json* entry;
    std::string at;
    engine::Component* component;
};

SceneObject* CreateTree(World& world, const Document& doc, const Json& node, const std::string& at, Transform* parent,
                        BuildContext& ctx, std::vector<PendingComponent>& pending) {
    SceneObject* o = world.CreateObject(NodeName(node), parent, node.value("active", true));
    ctx.objects[&node] = o;
    if (auto it = node.find("tag"); it != node.end()) o->tag(it->get<std::string>());
    if (auto it = node.find("layer"); it != node.end()) o->layer(it->get<int>());
    Transform* t = o->transform();
    if (auto it = node.find("position"); it != node.end()) t->localPosition(fields::ToVector3(*it));
    if (auto it = node.find("rotation"); it != node.end()) t->localRotation(Quaternion::Euler(fields::ToVector3(*it)));
    if (auto it = node.find("scale"); it != node.end()) t->localScale(fields::ToVector3(*it, Vector3::One()));
    if (const Json* comps = ListOf(node, "components")) {
        for (size_t i = 0; i < comps->size(); ++i) {
            const Json& entry = (*comps)[i];
            const std::string here = at + "/components/" + std::to_string(i);
            engine::Component* c = o->AddComponent(entry["type"].get_ref<const std::string&>());
            if (!c) {
                Log::Error(ContentProblem{doc.file, here, "component could not be added"}.Text());
                continue;
            }
            pending.push_back({&entry, here, c});
        }
    }
    if (const Json* kids = ListOf(node, "children"))
        for (size_t i = 0; i < kids->size(); ++i)
            CreateTree(world, doc, (*kids)[i], at + "/children/" + std::to_string(i), t, ctx, pending);
    return o;
}

}  // namespace

std::string PointerStep(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

Document TemplateDocument(std::string file, const Json& root) {
    Document d;
    d.file = std::move(file);
    d.roots = {&root};
    d.pointers = {""};
    return d;
}

bool SceneDocument(std::string file, const Json& doc, Document& out, std::vector<ContentProblem>& problems) {
    out = {};
    out.file = std::move(file);
    out.scene = true;
    const Json* list = &doc;
    std::string base;
    if (doc.is_object()) {
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects")
                problems.push_back({out.file, "/" + PointerStep(it.key()), "unknown key \"" + it.key() + "\""});
        auto it = doc.find("objects");
        list = it == doc.end() ? nullptr : &*it;
        base = "/objects";
    }
    if (!list || !list->is_array()) {
        problems.push_back({out.file, base, "a scene is {\"objects\": [...]} or a list of objects"});
        return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        out.roots.push_back(&(*list)[i]);
        out.pointers.push_back(base + "/" + std::to_string(i));
    }
    return true;
}

void Check(const Document& doc, std::vector<ContentProblem>& problems, const TemplateCheck& templates) {
    Checker checker(doc, problems, templates);
    for (size_t i = 0; i < doc.roots.size(); ++i) checker.Node(*doc.roots[i], doc.pointers[i]);
}

std::vector<SceneObject*> Build(const Document& doc, Transform* parent) {
    World& world = World::Current();
    BuildContext ctx(doc);
    std::vector<PendingComponent> pending;
    std::vector<SceneObject*> roots;
    // Every object and component exists before any field is set, so references may point forward.
    for (size_t i = 0; i < doc.roots.size(); ++i)
        roots.push_back(CreateTree(world, doc, *doc.roots[i], doc.pointers[i], parent, ctx, pending));
    auto report = [&](const std::string& at, const char* message) {
        Log::Error(ContentProblem{doc.file, at, message}.Text());
    };
    for (const PendingComponent& p : pending) {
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
            const std::string here = p.at + "/" + PointerStep(key);
            try {
                field->set(*p.component, it.value(), &ctx);
            } catch (const FieldError& e) {
                report(here + e.where(), e.what());
            } catch (const std::exception& e) {
                report(here, e.what());
            }
        }
    }
    return roots;
}

}  // namespace engine::detail

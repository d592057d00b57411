/*
 * Builds live object trees in the current world, either from a template's document or by copying
 * an existing tree. The four public overloads only choose arguments for FromTemplate and Clone,
 * where a null position pointer means that the caller gave no pose. Clone works in two passes: it
 * creates the objects and components and records each original with its copy, then copies the
 * fields while CloneContext swaps references through that record. Both paths place the root while
 * their creation scope is still open, so the pose is set before Awake runs.
 */
#include "engine/resources/Instantiate.h"

#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Document.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

SceneObject* FromTemplate(const Template& t, Transform* parent, const Vector3* position,
                          const Quaternion* rotation, bool worldPositionStays) {
    World::CreationScope scope;
    auto roots = detail::Build(detail::TemplateDocument(t.file(), t.json()), parent);
    SceneObject* root = roots.empty() ? nullptr : roots.front();
    if (!root) return nullptr;
    Transform* tr = root->transform();
    // Position and rotation come as a pair: the overloads pass both or neither, so testing one
    // pointer covers both.
    if (position) {
        tr->SetPositionAndRotation(*position, *rotation);
    } else if (parent && worldPositionStays) {
        // The template's values are local ones so far; passing them back as a world pose cancels
        // the parent's. Local (1, 0, 0) under a parent at (5, 0, 0) ends at world (1, 0, 0).
        tr->SetPositionAndRotation(tr->localPosition(), tr->localRotation());
    }
    return root;
}

class CloneContext : public FieldContext {
public:
    // Holds objects and components alike, and is complete before the first field is copied.
    std::unordered_map<const Object*, Object*> clones;

    SceneObject* ResolveObject(const RefSpec&) override {
        throw FieldError("a clone copies references, it does not read them");
    }
    Component* ResolveComponent(const RefSpec&, const TypeInfo&) override {
        throw FieldError("a clone copies references, it does not read them");
    }
    std::shared_ptr<const Template> ResolveTemplate(const std::string& path) override {
        return Resources::Load<Template>(path);
    }
    // An original without an entry lies outside the cloned tree or could not be copied; the
    // reference then keeps pointing at it.
    Object* Remap(Object* original) override {
        auto it = clones.find(original);
        return it == clones.end() ? original : it->second;
    }
};

struct SourceNode {
    const SceneObject* object;
    int parent;  // index into the list; -1 for the root
};

// Depth first, parents before children: the order a template of the same tree would create. A live
// tree can be made as deep as code likes, so this walk keeps its own stack.
std::vector<SourceNode> Collect(const SceneObject* root) {
    std::vector<SourceNode> out;
    struct Open {
        const SceneObject* object;
        int parent;
    };
    std::vector<Open> todo{{root, -1}};
    while (!todo.empty()) {
        Open next = todo.back();
        todo.pop_back();
        const int self = static_cast<int>(out.size());
        out.push_back({next.object, next.parent});
        const auto& kids = next.object->transform()->children();
        // Pushed in reverse so that the first child is popped first. For A with children B and C,
        // and D under B, the list is A(-1), B(0), D(1), C(0).
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if ((*it)->gameObject()->alive()) todo.push_back({(*it)->gameObject(), self});
    }
    return out;
}

SceneObject* Clone(const SceneObject& original, Transform* parent, const Vector3* position,
                   const Quaternion* rotation, bool worldPositionStays) {
    if (!original.alive()) {
        Log::Error("Instantiate: the original object was destroyed");
        return nullptr;
    }
    World& world = World::Current();
    World::CreationScope scope;
    // The whole source tree is listed first: the clone may be going under the original itself.
    std::vector<SourceNode> nodes = Collect(&original);
    std::vector<SceneObject*> made(nodes.size());
    CloneContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const SceneObject* src = nodes[i].object;
        // Collect lists parents first, so the parent's copy is already in made.
        Transform* under = nodes[i].parent < 0 ? parent : made[nodes[i].parent]->transform();
        SceneObject* o = world.CreateObject(src->name(), under, src->activeSelf());
        made[i] = o;
        ctx.clones[src] = o;
        o->tag(src->tag());
        o->layer(src->layer());
        const Transform* st = src->transform();
        o->transform()->localPosition(st->localPosition());
        o->transform()->localRotation(st->localRotation());
        o->transform()->localScale(st->localScale());
        for (const auto& c : src->components()) {
            if (!c->alive()) continue;
            const TypeInfo& type = c->GetType();
            // A component that cannot be made costs only itself: the object and its other
            // components are still cloned.
            Component* copy = type.create ? o->AddComponent(type.name) : nullptr;
            if (!copy) {
                Log::Error("Instantiate " + src->name() + ": " + type.name +
                           " cannot be made; left out of the clone");
                continue;
            }
            const Component& made = *copy;
            // The copy is made by registered name, so a subclass that reports its base's type
            // comes out as the base. The fields registered for that type are still copied below.
            if (typeid(made) != typeid(*c.get()))
                Log::Error("Instantiate " + src->name() + ": a component registered as " + type.name +
                           " is of a class without a registration of its own; its own fields are not copied");
            ctx.clones[c.get()] = copy;
            pairs.emplace_back(c.get(), copy);
        }
    }
    // Fields wait until the whole tree exists: a reference from the first object to the last would
    // otherwise find no clone yet and keep the original.
    for (auto& [from, to] : pairs) {
        to->enabled(from->enabled());
        for (const FieldInfo* f : from->GetType().AllFields()) {
            try {
                if (f->copy)
                    f->copy(*from, *to, &ctx);
                else
                    f->set(*to, f->get(*from), &ctx);
            } catch (const std::exception& e) {
                // A field that throws is reported and skipped; the loop goes on with the next one.
                Log::Error("Instantiate " + original.name() + ": field " + f->name + " of " +
                           from->GetType().name + ": " + e.what());
            }
        }
    }
    Transform* tr = made.front()->transform();
    // With a parent and without worldPositionStays neither branch runs, and the local values
    // copied above stand.
    if (position)
        tr->SetPositionAndRotation(*position, *rotation);
    else if (!parent || worldPositionStays)
        tr->SetPositionAndRotation(original.transform()->position(), original.transform()->rotation());
    return made.front();
}

}  // namespace

SceneObject* Instantiate(const Template& t, Transform* parent, bool worldPositionStays) {
    return FromTemplate(t, parent, nullptr, nullptr, worldPositionStays);
}

SceneObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
    return FromTemplate(t, parent, &position, &rotation, false);
}

SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    return Clone(original, parent, nullptr, nullptr, worldPositionStays);
}

SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent) {
    return Clone(original, parent, &position, &rotation, false);
}

}  // namespace engine

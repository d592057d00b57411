/*
 * Runs an object's components: creating them, switching them on and off, and passing messages to
 * them. Both AddComponent forms end in Attach, which takes ownership and then registers the
 * component with the current World, so a World must exist by then. Messages go to the object's
 * living components, and a broadcast repeats that down the transform tree.
 */
#include "engine/scene/SceneObject.h"

#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {
    transform_.owner_ = this;
}
SceneObject::~SceneObject() = default;

void SceneObject::layer(int l) {
    if (l < 0 || l > 31) throw std::out_of_range("layer must be 0..31, got " + std::to_string(l));
    if (l == layer_) return;
    layer_ = l;
    for (auto& c : components_) c->MarkChanged();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::Current().RefreshActive(this);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, const BehaviourHooks* hooks) {
    if (!alive()) {
        Log::Error("AddComponent on a destroyed object: " + name_);
        return nullptr;
    }
    // The raw pointer is taken first because the move below empties `c`. Owner and list entry are
    // set before Register, so the World receives a component that is already attached.
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    World::Current().Register(raw, hooks);
    return raw;
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t || !t->create) {
        Log::Error("AddComponent: unknown or abstract component type " + std::string(typeName));
        return nullptr;
    }
    return Attach(t->create(), &t->hooks);
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t) return nullptr;
    for (auto& c : components_)
        if (c->alive() && c->GetType().IsA(*t)) return c.get();
    return nullptr;
}

void SceneObject::SendMessage(std::string_view method, const std::any& arg) const {
    // Components added by a receiver are not called this time round.
    std::vector<Ref<Component>> targets;
    for (auto& c : components_)
        if (c->alive()) targets.emplace_back(c.get());
    // A receiver may destroy a later target, whose handle then reads empty and is skipped.
    for (auto& r : targets) {
        Component* c = r.get();
        if (!c) continue;
        if (const MessageInfo* m = c->GetType().FindMessage(method))
            Guard(std::string("message ") + std::string(method), [&] { m->call(*c, arg); });
    }
}

void SceneObject::BroadcastMessage(std::string_view method, const std::any& arg) const {
    SendMessage(method, arg);
    // Collected after this object's own receivers ran, so children they attached are included;
    // handles guard against children destroyed by an earlier sibling's receivers.
    std::vector<Ref<SceneObject>> kids;
    for (Transform* t : transform_.children()) kids.emplace_back(t->gameObject());
    for (auto& k : kids)
        if (k) k->BroadcastMessage(method, arg);
}

}  // namespace engine

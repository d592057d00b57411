#include "engine/scene/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"

namespace engine {

World::World() {
    if (current_) throw std::logic_error("only one World may exist at a time");
    current_ = this;
}

World::~World() {
    // Tear down without hooks: the run is over.
    TaskScheduler::Instance().Clear();
    DelayedCalls::Instance().Clear();
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->StopAllTasks();
    roots_.clear();
    objects_.clear();
    current_ = nullptr;
}

World& World::Current() {
    if (!current_) throw std::logic_error("no World exists");
    return *current_;
}

// ---------------------------------------------------------------- creation

World::CreationScope::CreationScope() { ++World::Current().scopeDepth_; }

World::CreationScope::~CreationScope() {
    World& w = World::Current();
    if (--w.scopeDepth_ > 0) return;
    // Objects made by hooks while flushing are appended and handled in the same pass.
    for (size_t i = 0; i < w.deferred_.size(); ++i) {
        Ref<SceneObject> o(w.deferred_[i]);
        if (o && o->activeInHierarchy()) w.Activate(o.get());
    }
    w.deferred_.clear();
}

SceneObject* World::CreateObject(std::string name, Transform* parent, bool active) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* o = owned.get();
    o->index_ = objects_.size();
    o->activeSelf_ = active;
    o->scene_ = activeScene_;
    objects_.push_back(std::move(owned));
    Adopt(o, parent);
    o->activeInHierarchy_ = active && (!parent || parent->gameObject()->activeInHierarchy());
    return o;
}

void World::Adopt(SceneObject* o, Transform* parent) {
    o->transform_.parent_ = parent;
    if (parent)
        parent->children_.push_back(&o->transform_);
    else
        roots_.push_back(o);
}

void World::Register(Component* c, const BehaviourHooks* hooks) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (hooks) b->hooks_ = *hooks;
        all_.push_back(b);
        if (b->hooks_.update) update_.push_back(b);
        if (b->hooks_.fixedUpdate) fixed_.push_back(b);
        if (b->hooks_.lateUpdate) late_.push_back(b);
    }
    SceneObject* o = c->object_;
    if (scopeDepth_ > 0) {
        if (deferred_.empty() || deferred_.back() != o) deferred_.push_back(o);
        return;
    }
    if (o->activeInHierarchy()) Activate(o);
}

void World::Activate(SceneObject* o) {
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < o->components_.size(); ++i) {
        if (!o->alive() || !o->activeInHierarchy()) return;
        Component* c = o->components_[i].get();
        if (!c->alive()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            Guard(c->GetType().name + ".Awake", [&] { c->Awake(); });
        }
        if (c->alive() && c->enabled_ && !c->activeAndEnabled_ && o->activeInHierarchy()) EnableComponent(c);
    }
}

void World::EnableComponent(Component* c) {
    if (c->activeAndEnabled_ || !c->alive()) return;
    c->activeAndEnabled_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->started_ && !b->inStartList_) {
        b->inStartList_ = true;
        startList_.push_back(b);
    }
    Guard(c->GetType().name + ".OnEnable", [&] { c->OnEnable(); });
}

void World::DisableComponent(Component* c) {
    if (!c->activeAndEnabled_) return;
    c->activeAndEnabled_ = false;
    Guard(c->GetType().name + ".OnDisable", [&] { c->OnDisable(); });
}

void World::RefreshActive(SceneObject* root) {
    // First settle every flag of the subtree, then run the hooks of the objects that changed.
    std::vector<Ref<SceneObject>> changed;
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        Transform* p = o->transform_.parent_;
        bool now = o->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
        if (now != o->activeInHierarchy_) {
            o->activeInHierarchy_ = now;
            changed.emplace_back(o);
        } else if (o != root) {
            continue;  // unchanged: its subtree is unchanged too
        }
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    if (scopeDepth_ > 0) {
        // Hooks of objects still being created wait for the end of the creation scope.
        bool allDeferred = true;
        for (auto& r : changed)
            if (std::find(deferred_.begin(), deferred_.end(), r.get()) == deferred_.end()) allDeferred = false;
        if (allDeferred) return;
    }
    for (auto& r : changed) {
        SceneObject* o = r.get();
        if (!o) continue;
        if (o->activeInHierarchy_) {
            Activate(o);
        } else {
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllTasks();
                DisableComponent(c);
            }
        }
    }
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object* o) {
    if (!o || !o->alive()) return;
    World& w = Current();
    if (auto* so = dynamic_cast<SceneObject*>(o)) {
        w.KillTree(so);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            b->StopAllTasks();
            b->CancelInvoke();
        }
        c->Kill();
    }
    w.QueueDestroy(o);
}

void World::Destroy(Object* o, float delay) {
    if (!o || !o->alive()) return;
    if (delay <= 0) return Destroy(o);
    auto token = o->lifeToken();
    DelayedCalls::Instance().Schedule("Destroy", delay, -1, [o, token] {
        if (token->alive) Destroy(o);
    });
}

void World::KillTree(SceneObject* o) {
    o->Kill();
    for (auto& c : o->components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            b->StopAllTasks();
            b->CancelInvoke();
        }
        c->Kill();
    }
    for (Transform* t : o->transform_.children_) KillTree(t->gameObject());
}

void World::QueueDestroy(Object* o) { destroyQueue_.push_back(o); }

void World::DestroyImmediate(Object* o) {
    if (!o) return;
    World& w = Current();
    bool wasAlive = o->alive();
    if (wasAlive) Destroy(o);
    // Carry out this one now; it stays in the queue and is skipped there.
    if (auto* so = dynamic_cast<SceneObject*>(o)) {
        if (so->destroyQueued_) return;
        so->destroyQueued_ = true;
        w.FinishDestroy(so);
        w.Free(so);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->destroyQueued_) return;
        c->destroyQueued_ = true;
        w.FinishDestroy(c);
        w.ForgetComponent(c);
    }
    std::erase(w.destroyQueue_, o);
}

void World::FinishDestroy(Component* c) {
    if (c->activeAndEnabled_) {
        c->activeAndEnabled_ = false;
        Guard(c->GetType().name + ".OnDisable", [&] { c->OnDisable(); });
    }
    if (c->awoken_) Guard(c->GetType().name + ".OnDestroy", [&] { c->OnDestroy(); });
}

// Parent first: an object's components see their children still in place while they go.
void World::FinishDestroy(SceneObject* o) {
    for (size_t i = 0; i < o->components_.size(); ++i) FinishDestroy(o->components_[i].get());
    for (size_t i = 0; i < o->transform_.children_.size(); ++i) FinishDestroy(o->transform_.children_[i]->gameObject());
}

void World::ForgetComponent(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        for (auto* list : {&update_, &fixed_, &late_, &all_, &startList_}) {
            auto it = std::find(list->begin(), list->end(), b);
            if (it != list->end()) {
                *it = nullptr;
                ++deadEntries_;
            }
        }
    }
    SceneObject* o = c->object_;
    auto& v = o->components_;
    auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
}

void World::Free(SceneObject* o) {
    // Children go first so every pointer into the tree is dropped before memory is released.
    while (!o->transform_.children_.empty()) Free(o->transform_.children_.back()->gameObject());
    while (!o->components_.empty()) ForgetComponent(o->components_.back().get());
    if (Transform* p = o->transform_.parent_) {
        std::erase(p->children_, &o->transform_);
    } else {
        std::erase(roots_, o);
    }
    std::erase(deferred_, o);
    size_t idx = o->index_;
    if (idx != objects_.size() - 1) {
        std::swap(objects_[idx], objects_.back());
        objects_[idx]->index_ = idx;
    }
    objects_.pop_back();
}

void World::FlushDestroys() {
    // Destroys requested by OnDestroy hooks are carried out in the same flush.
    while (!destroyQueue_.empty()) {
        std::vector<Object*> queue;
        queue.swap(destroyQueue_);
        std::vector<SceneObject*> objects;
        std::vector<Component*> comps;
        for (Object* o : queue) {
            if (auto* so = dynamic_cast<SceneObject*>(o)) {
                if (so->destroyQueued_) continue;
                so->destroyQueued_ = true;
                objects.push_back(so);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                if (c->destroyQueued_) continue;
                c->destroyQueued_ = true;
                comps.push_back(c);
            }
        }
        // A component whose object goes too is handled with its object.
        for (Component* c : comps) {
            bool withObject = false;
            for (const Transform* t = c->object_->transform(); t; t = t->parent())
                if (t->gameObject()->destroyQueued_) withObject = true;
            if (withObject) continue;
            FinishDestroy(c);
            ForgetComponent(c);
        }
        std::vector<SceneObject*> tops;
        for (SceneObject* so : objects) {
            bool nested = false;
            for (const Transform* t = so->transform_.parent_; t; t = t->parent())
                if (t->gameObject()->destroyQueued_) nested = true;
            if (!nested) tops.push_back(so);
        }
        for (SceneObject* so : tops) FinishDestroy(so);
        for (SceneObject* so : tops) Free(so);
    }
    if (deadEntries_ > 64) {
        for (auto* list : {&update_, &fixed_, &late_, &all_, &startList_}) std::erase(*list, nullptr);
        deadEntries_ = 0;
    }
}

void World::DontDestroyOnLoad(SceneObject* o) {
    if (!o) return;
    if (o->transform_.parent_) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + o->name());
        return;
    }
    o->persistent_ = true;
}

// ---------------------------------------------------------------- finding

SceneObject* World::Find(std::string_view path) const {
    bool rooted = !path.empty() && path.front() == '/';
    if (rooted) path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // A plain name searches every active object; a path starts at a root.
    if (slash == std::string_view::npos && !rooted) {
        std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->alive() || !o->activeInHierarchy()) continue;
            if (o->name() == first) return o;
            auto& ch = o->transform_.children_;
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
        }
        return nullptr;
    }
    for (SceneObject* r : roots_) {
        if (!r->alive() || r->name() != first) continue;
        Transform* t = r->transform_.Find(rest);
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

void World::SetSceneLoader(std::function<bool(World&, const std::string&)> loader) { sceneLoader_ = std::move(loader); }

bool World::HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

void World::LoadScene(const std::string& name) {
    pendingScene_ = name;
    hasPendingScene_ = true;
    pendingLoad_.reset();
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(const std::string& name) {
    LoadScene(name);
    pendingLoad_ = std::make_shared<SceneLoad>();
    pendingLoad_->scene = name;
    return pendingLoad_;
}

void World::ApplyPendingScene() {
    if (!hasPendingScene_) return;
    hasPendingScene_ = false;
    std::string name = pendingScene_;
    auto load = std::move(pendingLoad_);
    std::vector<SceneObject*> old;
    for (SceneObject* r : roots_)
        if (!r->persistent_) old.push_back(r);
    for (SceneObject* r : old) Destroy(r);
    FlushDestroys();
    activeScene_ = name;
    bool found = false;
    {
        CreationScope scope;
        if (auto it = scenes_.find(name); it != scenes_.end()) {
            found = true;
            Guard("scene " + name, [&] { it->second(*this); });
        } else if (sceneLoader_) {
            Guard("scene " + name, [&] { found = sceneLoader_(*this, name); });
        }
    }
    if (!found) Log::Error("Scene '" + name + "' couldn't be loaded: it is not registered and has no file");
    if (load) {
        load->progress = 1;
        load->isDone = true;
    }
}

// ---------------------------------------------------------------- frame

int World::AddHook(FramePhase phase, std::function<void()> fn) {
    hooks_.push_back({nextHook_, phase, std::move(fn)});
    return nextHook_++;
}

void World::RemoveHook(int id) {
    std::erase_if(hooks_, [id](const HookEntry& h) { return h.id == id; });
}

void World::RunHooks(FramePhase p) {
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == p) Guard("frame hook", hooks_[i].fn);
}

template <typename F>
void World::ForEachBehaviour(std::vector<Behaviour*>& list, F&& f) {
    // Behaviours added during the walk wait for the next frame (they have not started yet).
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (!b || !b->started_ || !b->activeAndEnabled_ || !b->alive()) continue;
        f(b);
    }
}

void World::RunStarts() {
    std::vector<Behaviour*> list;
    list.swap(startList_);
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b) continue;
        b->inStartList_ = false;
        if (b->started_ || !b->alive()) continue;
        if (!b->activeAndEnabled_) continue;  // waits for its next enable
        b->started_ = true;
        Guard(b->GetType().name + ".Start", [&] { b->Start(); });
    }
}

void World::Frame(double realDelta) {
    ApplyPendingScene();                                   // 1
    Time::BeginFrame(realDelta);                           // 2
    RunHooks(FramePhase::Input);                           // 3
    RunHooks(FramePhase::Network);
    while (Time::NextFixedStep()) {                        // 4
        Time::SetInFixedStep(true);
        ForEachBehaviour(fixed_, [](Behaviour* b) { Guard(b->GetType().name + ".FixedUpdate", [&] { b->FixedUpdate(); }); });
        RunHooks(FramePhase::PhysicsStep);
        TaskScheduler::Instance().ResumeFixedStep();
        Time::SetInFixedStep(false);
    }
    RunStarts();                                           // 5
    ForEachBehaviour(update_, [](Behaviour* b) { Guard(b->GetType().name + ".Update", [&] { b->Update(); }); });
    TaskScheduler::Instance().ResumeFrame();               // 6
    DelayedCalls::Instance().FireDue();
    RunHooks(FramePhase::Animation);                       // 7
    ForEachBehaviour(late_, [](Behaviour* b) { Guard(b->GetType().name + ".LateUpdate", [&] { b->LateUpdate(); }); });  // 8
    RunHooks(FramePhase::Render);                          // 9
    TaskScheduler::Instance().ResumeEndOfFrame();          // 10
    FlushDestroys();
    RunHooks(FramePhase::AfterFrame);
}

void World::Quit() {
    quit_ = true;
    for (size_t i = 0; i < all_.size(); ++i) {
        Behaviour* b = all_[i];
        if (b && b->alive()) Guard(b->GetType().name + ".OnApplicationQuit", [&] { b->OnApplicationQuit(); });
    }
}

}  // namespace engine

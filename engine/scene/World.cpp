#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/scene/PerWorld.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Runs one hook of game code. The report names the hook only when something was thrown, so the
// per-frame calls build no text.
template <typename F>
inline void CallHook(const TypeInfo* type, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception((type ? type->name : std::string("Component")) + "." + hook, e.what());
    } catch (...) {
        Log::Exception((type ? type->name : std::string("Component")) + "." + hook, "unknown exception");
    }
}

bool AncestorDead(const SceneObject* o) {
    for (const Transform* t = o->transform()->parent(); t; t = t->parent())
        if (!t->gameObject()->alive()) return true;
    return false;
}

// While a behaviour list is being walked, removals leave nulls and nothing is compacted.
struct WalkGuard {
    int& depth;
    explicit WalkGuard(int& d) : depth(d) { ++depth; }
    ~WalkGuard() { --depth; }
};
}  // namespace

World::World() {
    if (current_) throw std::logic_error("only one World may exist at a time");
    current_ = this;
    table_.Install();
    Time::Reset();  // a world is one run: its clocks start at zero
    PerWorldBase::ResetAll();
}

World::~World() {
    // Tear down without hooks: the run is over.
    TaskScheduler::Instance().Clear();
    DelayedCalls::Instance().Clear();
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->StopAllTasks();
    // Entries would point at freed objects while the rest go.
    moved_.clear();
    changed_.clear();
    roots_.clear();
    objects_.clear();
    table_.Uninstall();  // handles still held elsewhere read empty from here on
    current_ = nullptr;
    PerWorldBase::ResetAll();
}

World& World::Current() {
    if (!current_) throw std::logic_error("no World exists");
    return *current_;
}

// ---------------------------------------------------------------- creation

World::CreationScope::CreationScope() {
    ++World::Current().scopeDepth_;
}

World::CreationScope::~CreationScope() {
    World& w = World::Current();
    if (--w.scopeDepth_ > 0) return;
    // Objects made by hooks while flushing are appended and handled in the same pass; objects
    // freed meanwhile leave a null.
    for (size_t i = 0; i < w.deferred_.size(); ++i) {
        SceneObject* o = w.deferred_[i];
        if (!o) continue;
        o->pendingActivation_ = false;
        if (o->alive() && o->activeInHierarchy()) w.Activate(o);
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
    o->transform_.ListMoved(*this);  // new under a marked parent: marked too, as its descendants must be
    o->activeInHierarchy_ = active && (!parent || parent->gameObject()->activeInHierarchy());
    if (scopeDepth_ > 0) {
        // Hooks at the end of the scope follow the order the objects were made in.
        o->pendingActivation_ = true;
        deferred_.push_back(o);
    }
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
    c->type_ = &c->GetType();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (hooks) b->hooks_ = *hooks;
        auto add = [b](std::vector<Behaviour*>& list, int k) {
            b->slots_[k] = static_cast<uint32_t>(list.size());
            list.push_back(b);
        };
        if (b->hooks_.update) add(update_, 0);
        if (b->hooks_.fixedUpdate) add(fixed_, 1);
        if (b->hooks_.lateUpdate) add(late_, 2);
        add(all_, 3);
    }
    SceneObject* o = c->object_;
    if (scopeDepth_ > 0) {
        if (!o->pendingActivation_) {
            o->pendingActivation_ = true;
            deferred_.push_back(o);
        }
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
            CallHook(c->type_, "Awake", [&] { c->Awake(); });
        }
        if (c->alive() && c->enabled_ && !c->activeAndEnabled_ && o->activeInHierarchy()) EnableComponent(c);
    }
}

void World::EnableComponent(Component* c) {
    if (c->activeAndEnabled_ || !c->alive()) return;
    c->activeAndEnabled_ = true;
    ++lifecycleChanges_;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->started_ && !b->inStartList_) {
        b->inStartList_ = true;
        startList_.push_back(b);
    }
    CallHook(c->type_, "OnEnable", [&] { c->OnEnable(); });
}

void World::DisableComponent(Component* c) {
    if (!c->activeAndEnabled_) return;
    c->activeAndEnabled_ = false;
    ++lifecycleChanges_;
    CallHook(c->type_, "OnDisable", [&] { c->OnDisable(); });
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
            ++lifecycleChanges_;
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
            if (r && !r->pendingActivation_) allDeferred = false;
        if (allDeferred) return;
    }
    for (auto& r : changed) {
        SceneObject* o = r.get();
        if (!o) continue;
        if (o->activeInHierarchy_) {
            Activate(o);
        } else {
            for (size_t i = 0; i < o->components_.size(); ++i) {
                if (o->activeInHierarchy_) break;  // a hook brought it back: Activate has run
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
    ++w.lifecycleChanges_;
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
    DelayedCalls::Instance().Schedule("Destroy", DecimalSeconds(delay), -1, [target = Ref<Object>(o)] {
        if (Object* p = target.get()) Destroy(p);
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

void World::QueueDestroy(Object* o) {
    destroyQueue_.push_back({o, o->handle()});
}

void World::DestroyImmediate(Object* o) {
    if (!o || !o->alive()) return;
    World& w = Current();
    const detail::Handle h = o->handle();
    Destroy(o);  // also queued: the queue skips it once it is freed
    if (auto* so = dynamic_cast<SceneObject*>(o)) {
        w.FinishDestroy(so);
        if (!w.Freed(h)) w.Free(so);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        w.FinishDestroy(c);
        if (!w.Freed(h)) w.ForgetComponent(c);
    }
}

void World::FinishDestroy(Component* c) {
    if (c->destroyHooksRun_) return;
    c->destroyHooksRun_ = true;
    if (c->activeAndEnabled_) {
        c->activeAndEnabled_ = false;
        ++lifecycleChanges_;
        CallHook(c->type_, "OnDisable", [&] { c->OnDisable(); });
    }
    if (c->awoken_) CallHook(c->type_, "OnDestroy", [&] { c->OnDestroy(); });
}

// Parent first: an object's components see their children still in place while they go.
void World::FinishDestroy(SceneObject* o) {
    if (o->destroyHooksRun_) return;
    o->destroyHooksRun_ = true;
    // Hooks may add, reparent or free what is listed here: walk copies and check each is still there.
    std::vector<Doomed> parts;
    for (auto& c : o->components_) parts.push_back({c.get(), c->handle()});
    for (auto& p : parts)
        if (!Freed(p.handle)) FinishDestroy(static_cast<Component*>(p.object));
    parts.clear();
    for (Transform* t : o->transform_.children_)
        parts.push_back({t->gameObject(), t->gameObject()->handle()});
    for (auto& p : parts)
        if (!Freed(p.handle)) FinishDestroy(static_cast<SceneObject*>(p.object));
}

void World::Unlist(Behaviour* b) {
    std::vector<Behaviour*>* lists[] = {&update_, &fixed_, &late_, &all_};
    for (int k = 0; k < 4; ++k) {
        uint32_t s = b->slots_[k];
        if (s == Behaviour::kNoSlot) continue;
        auto& list = *lists[k];
        SK_ASSERT(s < list.size() && list[s] == b, "a behaviour's slot does not hold it");
        list[s] = nullptr;
        b->slots_[k] = Behaviour::kNoSlot;
        ++deadEntries_;
    }
    if (b->inStartList_) {
        for (auto* list : {&startList_, &starting_})
            for (auto& e : *list)
                if (e == b) e = nullptr;
    }
}

void World::CompactLists() {
    std::vector<Behaviour*>* lists[] = {&update_, &fixed_, &late_, &all_};
    for (int k = 0; k < 4; ++k) {
        auto& list = *lists[k];
        size_t out = 0;
        for (Behaviour* b : list) {
            if (!b) continue;
            b->slots_[k] = static_cast<uint32_t>(out);
            list[out++] = b;
        }
        list.resize(out);
    }
    std::erase(startList_, nullptr);
    deadEntries_ = 0;
}

void World::Unlist(Component* c) {
    const uint32_t slot = c->changedSlot_;
    c->changedSlot_ = ~0u;
    if (slot >= changed_.size() || changed_[slot] != c) return;
    changed_[slot] = changed_.back();
    changed_[slot]->changedSlot_ = slot;
    changed_.pop_back();
}

void World::ClearMovedTransforms() {
    for (Transform* t : moved_) t->movedSlot_ = ~0u;
    moved_.clear();
    ++movedEpoch_;  // unmarks every transform at once
}

void World::ClearChangedComponents() {
    for (Component* c : changed_) c->changedSlot_ = ~0u;
    changed_.clear();
}

void World::ForgetComponent(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) Unlist(b);
    if (c->changedSlot_ != ~0u) Unlist(c);
    auto& v = c->object_->components_;
    auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
}

void World::Free(SceneObject* o, std::vector<SceneObject*>* freedRoots) {
    // Children go first so every pointer into the tree is dropped before memory is released.
    while (!o->transform_.children_.empty()) Free(o->transform_.children_.back()->gameObject());
    while (!o->components_.empty()) ForgetComponent(o->components_.back().get());
    if (Transform* p = o->transform_.parent_) {
        std::erase(p->children_, &o->transform_);
    } else if (freedRoots) {
        freedRoots->push_back(o);
    } else {
        std::erase(roots_, o);
    }
    if (o->pendingActivation_)
        for (auto& d : deferred_)
            if (d == o) d = nullptr;
    if (o->transform_.movedSlot_ != ~0u) o->transform_.Unlist(*this);
    size_t idx = o->index_;
    SK_ASSERT(idx < objects_.size() && objects_[idx].get() == o, "freeing an object this World does not own");
    if (idx != objects_.size() - 1) {
        std::swap(objects_[idx], objects_.back());
        objects_[idx]->index_ = idx;
    }
    objects_.pop_back();
}

void World::FlushDestroys() {
    // Destroys requested by hooks during the flush are carried out in the same flush. Entries are
    // checked against their token before use: a hook may have freed them with DestroyImmediate.
    while (!destroyQueue_.empty()) {
        std::vector<Doomed> batch;
        batch.swap(destroyQueue_);
        // Components going alone first; a component whose object goes too is handled with it.
        for (auto& d : batch) {
            if (Freed(d.handle)) continue;
            auto* c = dynamic_cast<Component*>(d.object);
            if (!c || !c->object_->alive() || AncestorDead(c->object_)) continue;
            FinishDestroy(c);
            if (!Freed(d.handle)) ForgetComponent(c);
        }
        // Then whole trees from their topmost destroyed object, parent first.
        std::vector<Doomed> tops;
        for (auto& d : batch) {
            if (Freed(d.handle)) continue;
            auto* so = dynamic_cast<SceneObject*>(d.object);
            if (so && !AncestorDead(so)) tops.push_back(d);
        }
        for (auto& d : tops)
            if (!Freed(d.handle)) FinishDestroy(static_cast<SceneObject*>(d.object));
        // No game code runs while freeing, so the root list may hold freed entries until the one
        // pass below (a scene switch frees thousands of roots).
        std::vector<SceneObject*> freedRoots;
        for (auto& d : tops)
            if (!Freed(d.handle)) Free(static_cast<SceneObject*>(d.object), &freedRoots);
        if (!freedRoots.empty()) {
            std::sort(freedRoots.begin(), freedRoots.end());
            std::erase_if(roots_, [&](SceneObject* r) {
                return std::binary_search(freedRoots.begin(), freedRoots.end(), r);
            });
        }
    }
    if (deadEntries_ > 64 && walking_ == 0) CompactLists();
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

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

void World::SetSceneLoader(std::function<bool(World&, const std::string&)> loader,
                           std::function<bool(const std::string&)> exists) {
    sceneLoader_ = std::move(loader);
    sceneExists_ = std::move(exists);
}

void World::SetScenePreparer(std::function<ScenePreparation(const std::string&)> preparer) {
    scenePreparer_ = std::move(preparer);
}

bool World::HasScene(const std::string& name) const {
    return scenes_.count(name) > 0;
}

bool World::LoadScene(const std::string& name) {
    const bool known = HasScene(name) || (sceneLoader_ && (!sceneExists_ || sceneExists_(name)));
    if (!known) {
        Log::Error("Scene '" + name + "' couldn't be loaded: it is not registered and has no file");
        return false;
    }
    pendingScene_ = name;
    hasPendingScene_ = true;
    ReplacePendingLoad(nullptr);
    return true;
}

void World::ReplacePendingLoad(std::shared_ptr<SceneLoad> load) {
    if (pendingLoad_ && pendingLoad_ != load) pendingLoad_->superseded = true;
    pendingLoad_ = std::move(load);
    preparation_ = nullptr;
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->scene = name;
    if (!LoadScene(name)) {
        load->isDone = true;  // refused (and logged): nothing to wait for
        return load;
    }
    ReplacePendingLoad(load);
    if (scenePreparer_ && !HasScene(name))
        Guard("scene preparation", [&] { preparation_ = scenePreparer_(name); });
    return load;
}

void World::ApplyPendingScene() {
    if (!hasPendingScene_) return;
    if (pendingLoad_) {
        if (preparation_) {
            float done = 0;
            for (int i = 0; i < prepStepsPerFrame_ && done < 1; ++i) {
                done = 1;  // a step that throws ends the preparation; the activation does the rest
                Guard("scene preparation", [&] { done = preparation_(); });
                done = std::isfinite(done) ? std::clamp(done, 0.0f, 1.0f) : 1.0f;
                pendingLoad_->progress = std::max(pendingLoad_->progress, 0.9f * done);
            }
            if (done < 1) return;
            preparation_ = nullptr;
        }
        pendingLoad_->progress = 0.9f;
        if (!pendingLoad_->allowSceneActivation) return;
    }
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
    // By index and on a copy of the function: a hook may add or remove hooks.
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == p) {
            auto fn = hooks_[i].fn;
            Guard("frame hook", fn);
        }
}

template <typename F>
void World::ForEachBehaviour(std::vector<Behaviour*>& list, F&& f) {
    // Behaviours added during the walk wait for the next frame (they have not started yet).
    WalkGuard walk(walking_);
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (!b || !b->started_ || !b->activeAndEnabled_ || !b->alive()) continue;
        f(b);
    }
}

void World::RunStarts() {
    // The list being run stays reachable (starting_) so a Start that frees another behaviour
    // due to start clears its entry.
    WalkGuard walk(walking_);
    starting_.swap(startList_);
    for (size_t i = 0; i < starting_.size(); ++i) {
        Behaviour* b = starting_[i];
        if (!b) continue;
        b->inStartList_ = false;
        if (b->started_ || !b->alive()) continue;
        if (!b->activeAndEnabled_) continue;  // waits for its next enable
        b->started_ = true;
        CallHook(b->type_, "Start", [&] { b->Start(); });
    }
    starting_.clear();
}

void World::Frame(double realDelta) {
    Time::OpenFrame();
    // 1. scene switch; 2. clocks; 3. input (and network polling)
    ApplyPendingScene();
    Time::BeginFrame(realDelta);
    RunHooks(FramePhase::Input);
    RunHooks(FramePhase::Network);
    // 4. fixed steps
    while (Time::NextFixedStep()) {
        Time::SetInFixedStep(true);
        ForEachBehaviour(fixed_,
                         [](Behaviour* b) { CallHook(b->type_, "FixedUpdate", [b] { b->FixedUpdate(); }); });
        RunHooks(FramePhase::PhysicsStep);
        TaskScheduler::Instance().ResumeFixedStep();
        Time::SetInFixedStep(false);
    }
    // 5. Start, Update; 6. tasks and delayed calls
    RunStarts();
    ForEachBehaviour(update_, [](Behaviour* b) { CallHook(b->type_, "Update", [b] { b->Update(); }); });
    TaskScheduler::Instance().ResumeFrame();
    DelayedCalls::Instance().FireDue();
    // 7. animation; 8. LateUpdate; 9. render; 10. end of frame
    RunHooks(FramePhase::Animation);
    ForEachBehaviour(late_, [](Behaviour* b) { CallHook(b->type_, "LateUpdate", [b] { b->LateUpdate(); }); });
    RunHooks(FramePhase::Render);
    TaskScheduler::Instance().ResumeEndOfFrame();
    FlushDestroys();
    RunHooks(FramePhase::AfterFrame);
}

void World::Quit() {
    quit_ = true;
    WalkGuard walk(walking_);
    for (size_t i = 0; i < all_.size(); ++i) {
        Behaviour* b = all_[i];
        if (b && b->alive()) CallHook(b->type_, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
    }
}

}  // namespace engine

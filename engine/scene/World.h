#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ObjectTable.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Extension points of the frame for the other engine folders (input, physics, animation, render).
enum class FramePhase { Input, Network, PhysicsStep, Animation, Render, AfterFrame };

struct SceneLoad {
    std::string scene;
    // The share of the preparation done, times 0.9; 1 once the scene is active.
    float progress = 0;
    // The scene is active (its objects made, the old ones gone).
    bool isDone = false;
    // While false the load stops at progress 0.9 and the switch waits (loading screens use it).
    bool allowSceneActivation = true;
    // A later LoadScene or LoadSceneAsync took its place; it never activates.
    bool superseded = false;
};

// Advances a scene's preparation by one step and answers the share of it done (1 when finished).
using ScenePreparation = std::function<float()>;

// Owns every scene object, runs the lifecycle and the frame in its fixed order.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* TryCurrent() { return current_; }

    // ---- objects ----
    SceneObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr,
                              bool active = true);
    // Handles read empty at once; hooks run and memory goes at the end of the frame.
    static void Destroy(Object* o);
    static void Destroy(Object* o, float delay);
    // Hooks run and memory goes now. A target already destroyed this frame is left to the end of
    // the frame (its destruction may be under way further up the stack).
    static void DestroyImmediate(Object* o);
    // Root objects only (a child is refused with a warning).
    static void DontDestroyOnLoad(SceneObject* o);

    // While one is alive, new objects and components get no hooks; when the outermost ends,
    // every object created meanwhile gets Awake/OnEnable in creation order if active.
    class CreationScope {
    public:
        CreationScope();
        ~CreationScope();
        CreationScope(const CreationScope&) = delete;
        CreationScope& operator=(const CreationScope&) = delete;
    };

    // ---- finding ----
    const std::vector<SceneObject*>& roots() const { return roots_; }
    // Active objects by name, or by path "root/child".
    SceneObject* Find(std::string_view nameOrPath) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    size_t ObjectCount() const { return objects_.size(); }

    // ---- changes, for a reader that keeps its own view of the scene (the physics bridge) ----
    // Watched transforms whose world pose may have changed since the last clear (own setters, an
    // ancestor's, a reparenting), each once, in no set order. Freed or unwatched ones leave it.
    const std::vector<Transform*>& movedTransforms() const { return moved_; }
    void ClearMovedTransforms();
    // Watched components whose values changed since the last clear, each once, in no set order.
    const std::vector<Component*>& changedComponents() const { return changed_; }
    void ClearChangedComponents();
    // Bumped whenever a component becomes or stops being active and enabled, and whenever a
    // component or object is destroyed (at the call: it reads as not alive from then on).
    uint64_t lifecycleChanges() const { return lifecycleChanges_; }

    // ---- scenes ----
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Tried when no builder is registered under the name; returns false when it has no such scene.
    // `exists` tells whether the loader has a scene of that name, so a misspelled name is refused
    // before the current scene is torn down.
    void SetSceneLoader(std::function<bool(World&, const std::string&)> loader,
                        std::function<bool(const std::string&)> exists = {});
    // Work a scene loaded asynchronously can do before its activation (reading, checking, warming
    // caches), one step a frame; scenes with a builder have none.
    void SetScenePreparer(std::function<ScenePreparation(const std::string&)> preparer);
    // Preparation steps at most run in one frame (at least 1; default 8).
    void SetScenePreparationSteps(int perFrame) { prepStepsPerFrame_ = perFrame < 1 ? 1 : perFrame; }
    bool HasScene(const std::string& name) const;
    // Applied at the start of the next frame. A name that neither a builder nor the loader knows
    // is refused with an error (false) and the current scene stays.
    bool LoadScene(const std::string& name);
    // Spread over frames: at the start of each frame a few preparation steps, the progress following
    // them up to 0.9; in the frame the last step runs (or the first, with nothing to prepare) the
    // scene activates, unless `allowSceneActivation` is false, when it waits at 0.9 for it.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }

    // ---- frame ----
    void Frame(double realDelta);
    int AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(int id);
    // Calls OnApplicationQuit on every behaviour; the driver then ends the loop.
    void Quit();
    bool quitRequested() const { return quit_; }
    // Deferred destroys now (the frame loop calls this at its end).
    void FlushDestroys();

private:
    friend class SceneObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;

    bool Freed(detail::Handle h) const { return !table_.Holds(h); }
    void Adopt(SceneObject* o, Transform* parent);
    void Register(Component* c, const BehaviourHooks* hooks);
    void Activate(SceneObject* o);  // Awake/OnEnable of components not yet done
    void RefreshActive(SceneObject* o);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void QueueDestroy(Object* o);
    void KillTree(SceneObject* o);
    void FinishDestroy(SceneObject* o);
    void FinishDestroy(Component* c);
    // With `freedRoots`, a root is only noted there and the caller takes it off the root list.
    void Free(SceneObject* o, std::vector<SceneObject*>* freedRoots = nullptr);
    void ForgetComponent(Component* c);
    void Unlist(Behaviour* b);
    void Unlist(Component* c);  // off the changed list
    void CompactLists();
    void ApplyPendingScene();
    void ReplacePendingLoad(std::shared_ptr<SceneLoad> load);
    void RunStarts();
    void RunHooks(FramePhase p);
    template <typename F>
    void ForEachBehaviour(std::vector<Behaviour*>& list, F&& f);

    static inline World* current_ = nullptr;

    // Before the objects: they give their slots back as they go.
    ObjectTable table_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    // Phase lists in creation order; a removed behaviour leaves a null until the lists are compacted
    // (never while one is being walked).
    std::vector<Behaviour*> update_, fixed_, late_, all_;
    std::vector<Behaviour*> startList_, starting_;
    struct Doomed {
        Object* object;
        detail::Handle handle;  // tells whether `object` was freed meanwhile
    };
    std::vector<Doomed> destroyQueue_;
    std::vector<SceneObject*> deferred_;  // created in a scope, in creation order
    int scopeDepth_ = 0;
    int walking_ = 0;
    size_t deadEntries_ = 0;

    std::map<std::string, SceneBuilder> scenes_;
    std::function<bool(World&, const std::string&)> sceneLoader_;
    std::function<bool(const std::string&)> sceneExists_;
    std::string activeScene_;
    std::string pendingScene_;
    std::shared_ptr<SceneLoad> pendingLoad_;
    std::function<ScenePreparation(const std::string&)> scenePreparer_;
    ScenePreparation preparation_;  // of pendingLoad_; empty once done
    int prepStepsPerFrame_ = 8;
    bool hasPendingScene_ = false;

    struct HookEntry {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<HookEntry> hooks_;
    int nextHook_ = 1;
    bool quit_ = false;

    std::vector<Transform*> moved_;
    uint64_t movedEpoch_ = 1;
    std::vector<Component*> changed_;
    uint64_t lifecycleChanges_ = 0;
};

template <typename T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (SceneObject* r : roots_)
        if (r->alive())
            if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* r : roots_)
        if (r->alive())
            for (T* t : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace engine

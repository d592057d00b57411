#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "game/data/seams/PageController.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/binding/ComponentContext.h"
#include "game/ui/binding/Context.h"

namespace Weft {

class WidgetDataContext;

// What the data contexts ask of a binding component: take this data context, then rebind.
class IBinding : public engine::Behaviour {
    SK_COMPONENT(IBinding, engine::Behaviour)
public:
    virtual void OnContextChange() = 0;
    virtual void SetDataContext(WidgetDataContext* context) = 0;

protected:
    IBinding() = default;
};

// The component through which bindings on its object and below find view-model members by dotted
// path. Every lookup is cached per prefix and path, a miss included.
class WidgetDataContext : public engine::Behaviour {
    SK_COMPONENT(WidgetDataContext, engine::Behaviour)
public:
    Property<>* FindProperty(const std::string& path);
    Collection<>* FindCollection(const std::string& path);
    // The absent command when nothing fits.
    Command FindCommand(const std::string& path);

    IContext* context() const { return _context; }

    template <typename V>
    using Cache = std::unordered_map<std::string, std::unordered_map<std::string, V>>;  // prefix, path

    IContext* _context = nullptr;
    std::string cachePathPrefix;
    Cache<Property<>*> cahceProperties;
    Cache<Command> cacheCommands;
    Cache<Collection<>*> cacheCollections;
    // The view-model class the bindings below expect, by registered name; read by the content check.
    std::string viewModel;

protected:
    WidgetDataContext() = default;
    // Forgets what was found under one prefix.
    void DropCache(const std::string& prefix);
};

// The data context of a page view: its model is the page itself (a ComponentContext on the same
// object) or the first one a caller gives.
class WidgetRootContext : public WidgetDataContext {
    SK_COMPONENT(WidgetRootContext, WidgetDataContext)
public:
    void Awake() override;
    // Ignored once a model is set: the first one wins.
    void SetContext(IContext* context);

    engine::Ref<ComponentContext> defaultContext;
};

// The data context of one list row: each item it is given rebinds the row's bindings.
class ItemDataContext : public WidgetDataContext {
    SK_COMPONENT(ItemDataContext, WidgetDataContext)
public:
    void SetContext(Context* context, int index);

    std::vector<engine::Ref<IBinding>> cachedBindings;

private:
    // The item shown, kept alive while the row shows it.
    std::shared_ptr<Context> held_;
    // Which item each prefix's cache was filled for.
    std::unordered_map<std::string, std::uint64_t> itemOfPrefix_;
    bool collected_ = false;
};

// Path walk and object-tree helpers of the binding layer (the text helpers come from the seam).
class WidgetUtils : public ::WidgetUtils {
public:
    static constexpr int MaxPathDepth = 100500;
    static constexpr std::string_view propertySuffix = "Property";

    // The member path + "Property" of the last object; null when the walk meets a null object or a
    // missing member. MemberLookupError from a name that matches several members.
    static Property<>* FindProperty(IContext* context, std::string_view path);
    // The same walk, handing the last object and segment to `node`.
    template <typename R, typename Node>
    static R Find(IContext* context, std::string_view path, Node node) {
        while (context) {
            const size_t dot = path.find('.');
            if (dot == std::string_view::npos) return node(context, path);
            context = Child(context, path.substr(0, dot));
            path.remove_prefix(dot + 1);
        }
        return R{};
    }
    static Collection<>* NodeToCollection(IContext* context, std::string_view name);
    // MemberLookupError for a method that cannot be a command.
    static Command NodeToDelegate(IContext* context, std::string_view name);

    static int GetPathDepth(const std::string& path);
    static std::string GetCleanPath(const std::string& path);
    static WidgetDataContext* FindRootContext(engine::SceneObject* object, int depthToGo);
    static engine::SceneObject* FindParent(engine::SceneObject* target,
                                           const std::vector<engine::SceneObject*>& candidates);

    // ---- the object tree ----
    using ObjectAction = std::function<void(engine::SceneObject*)>;

    // Shows or hides a subtree: the object's colliders, bars and widgets, then each child as far as
    // its own visibility bindings allow (a hidden object hides everything below it).
    static void SetVisible(engine::SceneObject* object, bool visible);
    // The UI colliders, 2D colliders, progress bars (sliders too) and widgets of that one object,
    // in that order.
    static void SetWidgetVisible(engine::SceneObject* object, bool visible);
    // The root, then each child's subtree in child order; nothing for a null root.
    static void ForObjectsSubTree(engine::SceneObject* root, const ObjectAction& action);

    // Component lookups by class or interface, in component order.
    template <typename T>
    static T* GetComponentAs(const engine::SceneObject* object) {
        return object ? object->GetComponent<T>() : nullptr;
    }
    template <typename T>
    static std::vector<T*> GetComponentsAs(const engine::SceneObject* object) {
        return object ? object->GetComponents<T>() : std::vector<T*>{};
    }
    // On the object and its active descendants.
    template <typename T>
    static std::vector<T*> GetComponentsInChildrenAs(const engine::SceneObject* object) {
        return object ? object->GetComponentsInChildren<T>() : std::vector<T*>{};
    }
    // The object's, else its parent's, and so on up; null when no object on the chain has one.
    template <typename T>
    static T* GetComponentInParents(const engine::SceneObject* object) {
        for (; object; object = Parent(object))
            if (T* t = object->GetComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    static T* GetComponentInParentsAs(const engine::SceneObject* object) {
        return GetComponentInParents<T>(object);
    }
    // The same walks begun at the parent.
    template <typename T>
    static T* GetComponentInParentsExcluding(const engine::SceneObject* object) {
        return object ? GetComponentInParents<T>(Parent(object)) : nullptr;
    }
    template <typename T>
    static T* GetComponentInParentsExcludingAs(const engine::SceneObject* object) {
        return GetComponentInParentsExcluding<T>(object);
    }
    static const engine::SceneObject* Parent(const engine::SceneObject* object);

private:
    // The child view model (or collection) a path segment names; null for anything else.
    static IContext* Child(IContext* context, std::string_view name);
};

}  // namespace Weft

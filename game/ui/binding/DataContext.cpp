/*
 * Resolves the dotted paths used by UI bindings to properties, collections and commands of a view
 * model, and remembers the answers. A lookup enters through a WidgetDataContext, goes through
 * Cached, and on a miss runs the WidgetUtils walk, which follows child objects until the last
 * segment. The cache is split by cachePathPrefix, so a list row can keep separate answers for each
 * index it has shown. ItemDataContext::SetContext must settle the model, the prefix and the cache
 * before it tells the bindings to rebind, because they look up through all three.
 */
#include "game/ui/binding/DataContext.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/core/base/MyDebug.h"

namespace Weft {

namespace {

// Steps 1 to 6 of every lookup: no path or no model finds nothing (uncached); a walk that throws
// logs, caches nothing and finds nothing.
template <typename V, typename Walk>
V Cached(WidgetDataContext& dc, WidgetDataContext::Cache<V>& cache, const std::string& path, const char* what,
         Walk walk) {
    if (path.empty() || !dc._context) return V{};
    auto& entries = cache[dc.cachePathPrefix];
    auto it = entries.find(path);
    // A stored null or absent command counts as a hit, so a path that found nothing is not walked
    // again until DropCache clears its prefix.
    if (it != entries.end()) return it->second;
    try {
        V found = walk(dc._context, path);
        return entries.emplace(path, found).first->second;
    } catch (const std::exception& e) {
        MyDebug::Debug::LogError(std::string("Failed to find ") + what + " " + path + "\n" + e.what());
        return V{};
    }
}

}  // namespace

Property<>* WidgetDataContext::FindProperty(const std::string& path) {
    return Cached(*this, cahceProperties, path, "property",
                  [](IContext* c, const std::string& p) { return WidgetUtils::FindProperty(c, p); });
}

Collection<>* WidgetDataContext::FindCollection(const std::string& path) {
    return Cached(*this, cacheCollections, path, "collection", [](IContext* c, const std::string& p) {
        return WidgetUtils::Find<Collection<>*>(c, p, &WidgetUtils::NodeToCollection);
    });
}

Command WidgetDataContext::FindCommand(const std::string& path) {
    return Cached(*this, cacheCommands, path, "command", [](IContext* c, const std::string& p) {
        return WidgetUtils::Find<Command>(c, p, &WidgetUtils::NodeToDelegate);
    });
}

// The three caches share the same prefixes and must be cleared together, or a row could mix
// members of two items. Other prefixes keep their entries.
void WidgetDataContext::DropCache(const std::string& prefix) {
    cahceProperties.erase(prefix);
    cacheCommands.erase(prefix);
    cacheCollections.erase(prefix);
}

void WidgetRootContext::Awake() {
    if (!defaultContext) defaultContext = gameObject()->GetComponent<ComponentContext>();
    // A model handed to SetContext before Awake stays in place; the page's own context only fills
    // a gap.
    if (defaultContext && !_context) _context = defaultContext.get();
}

void WidgetRootContext::SetContext(IContext* context) {
    if (!_context) _context = context;
}

void ItemDataContext::SetContext(Context* context, int index) {
    _context = context;
    // The item shown before stays alive until its bindings have let go of it below.
    const std::shared_ptr<Context> previous = std::exchange(held_, Hold(context));
    // The prefix has to change before the bindings rebind below, since their lookups read and fill
    // the cache under it.
    cachePathPrefix = std::to_string(index);
    // A different item at an index this row showed before must not be served the old item's
    // properties; the same item keeps what was found for it.
    const std::uint64_t item = context ? context->Serial() : 0;
    // Example: index 3 first shows serial 7, so "3" maps to 7 and nothing is dropped. If serial 9
    // then arrives at index 3, the entries under "3" go and the map holds 9. Serial 7 coming back
    // to an untouched index finds its entries still there.
    auto [it, first] = itemOfPrefix_.try_emplace(cachePathPrefix, item);
    if (!first && it->second != item) {
        DropCache(cachePathPrefix);
        it->second = item;
    }
    // The flag, not an empty list, marks the search as done, so a row without bindings is searched
    // once too. Bindings added to the row later are not picked up here.
    if (!collected_) {
        collected_ = true;
        for (IBinding* b : gameObject()->GetComponentsInChildren<IBinding>()) cachedBindings.emplace_back(b);
    }
    // The loop runs over a copy, so a binding that changes cachedBindings while it rebinds cannot
    // invalidate the iteration.
    for (const auto& ref : std::vector<engine::Ref<IBinding>>(cachedBindings)) {
        IBinding* b = ref.get();
        if (!b) continue;
        // The context is set first because OnContextChange looks its paths up through it.
        b->SetDataContext(this);
        b->OnContextChange();
    }
}

IContext* WidgetUtils::Child(IContext* context, std::string_view name) {
    auto m = context->Lookup(name);
    // Collections may stand in the middle of a path as well as child models. A property or command
    // there gives null, which ends the walk in Find.
    if (!m || (m->kind != MemberKind::Child && m->kind != MemberKind::Collection)) return nullptr;
    return m->object;
}

// For "player.name" the walk steps into the child "player" and then looks up "nameProperty" on it.
// Only the last segment gets the suffix.
Property<>* WidgetUtils::FindProperty(IContext* context, std::string_view path) {
    return Find<Property<>*>(context, path, [](IContext* c, std::string_view last) -> Property<>* {
        auto m = c->Lookup(std::string(last) + std::string(propertySuffix));
        return m && m->kind == MemberKind::Property ? m->property : nullptr;
    });
}

Collection<>* WidgetUtils::NodeToCollection(IContext* context, std::string_view name) {
    if (!context) return nullptr;
    auto m = context->Lookup(name);
    // The member's kind is not tested: whatever object it holds is asked for its collection face.
    if (!m || !m->object) return nullptr;
    return m->object->AsCollection();
}

Command WidgetUtils::NodeToDelegate(IContext* context, std::string_view name) {
    if (!context) return {};
    auto m = context->Lookup(name);
    if (!m || m->kind != MemberKind::Command) return {};
    // The throw reaches Cached, which logs it and stores nothing, so the next lookup of the same
    // path tries and logs again.
    if (m->unfit) throw MemberLookupError(std::string(name) + ": " + m->unfit);
    return m->command;
}

int WidgetUtils::GetPathDepth(const std::string& path) {
    if (path.empty() || path[0] != '#') return 0;
    const size_t dot = path.find('.');
    // The second argument is a length: in "#12.name" the dot is at 3, so two characters, "12", are
    // taken. "##.name" leaves "#", which asks for the outermost context.
    const std::string depth = path.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
    if (depth == "#") return MaxPathDepth;
    int n = 0;
    auto [end, ec] = std::from_chars(depth.data(), depth.data() + depth.size(), n);
    // The whole text must be a number: "#2x.name" stops before the end and "#.name" has no digits,
    // so both warn and give 0.
    if (ec == std::errc() && end == depth.data() + depth.size() && !depth.empty()) return n;
    MyDebug::Debug::LogWarning("Failed to get binding context depth for: " + path);
    return 0;
}

std::string WidgetUtils::GetCleanPath(const std::string& path) {
    if (path.empty() || path[0] != '#') return path;
    const size_t dot = path.find('.');
    // "#2.name" becomes "name", while "#2", having no dot, comes back unchanged.
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

WidgetDataContext* WidgetUtils::FindRootContext(engine::SceneObject* object, int depthToGo) {
    WidgetDataContext* last = nullptr;
    for (engine::Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        auto* dc = t->gameObject()->GetComponent<WidgetDataContext>();
        if (!dc) continue;
        last = dc;
        // Depth 0 is the nearest context, counting one on the object itself, and 1 is the next
        // above. When the chain runs out first, the outermost context found is returned, which is
        // how MaxPathDepth works.
        if (depthToGo-- == 0) return dc;
    }
    return last;
}

engine::SceneObject* WidgetUtils::FindParent(engine::SceneObject* target,
                                             const std::vector<engine::SceneObject*>& candidates) {
    // The search starts at the target, so a target that is itself a candidate is returned. The
    // nearest match wins, whatever the order of the candidates.
    for (engine::Transform* t = target ? target->transform() : nullptr; t; t = t->parent())
        if (std::find(candidates.begin(), candidates.end(), t->gameObject()) != candidates.end())
            return t->gameObject();
    return nullptr;
}

SK_REGISTER_NAMED(IBinding, "Weft.IBinding") {}
SK_REGISTER_NAMED(WidgetDataContext, "Weft.WidgetDataContext") {
    t.Field("viewModel", &WidgetDataContext::viewModel);
}
SK_REGISTER(WidgetRootContext) {
    t.Field("defaultContext", &WidgetRootContext::defaultContext);
}
SK_REGISTER_NAMED(ItemDataContext, "Weft.ItemDataContext") {}

}  // namespace Weft

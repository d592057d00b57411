/*
 * Keeps reusable widgets in lists by resource path and plain objects in lists by type, in state
 * shared by the class. GetWidget has InitTransformPool top up the path's list and then takes from
 * its end, where GiveBack also adds. Update starts a trim of both kinds of list at intervals. The
 * registered manager supplies the holder and InitCount; when it is destroyed, the templates, the
 * widget lists and the holder's children go with it, but the object lists stay.
 */
#include "game/core/pools/ZPoolManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/core/singletons/FirstInstance.h"

SK_REGISTER(ZPoolManager) {
    t.Field("pool", &ZPoolManager::pool)
        .Field("InitCount", &ZPoolManager::InitCount)
        .Field("RecycleDuration", &ZPoolManager::RecycleDuration);
}

void ZPoolManager::WarnPlatform(const std::string& text) {
    engine::Log::Warning(text);
}

std::string ZPoolManager::ShortTypeName(const std::type_info& t) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : t.name();
    // The demangler allocates its result with malloc, so it is freed here once copied; on failure
    // the pointer is null, which free accepts.
    std::free(demangled);
    // The bare class name, without namespaces or template arguments.
    if (size_t angle = name.find('<'); angle != std::string::npos) name.erase(angle);
    // Template arguments are cut first because they can contain "::" themselves: "a::Box<b::Item>"
    // becomes "a::Box", then "Box".
    if (size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

engine::Transform* ZPoolManager::Holder() const {
    return pool ? pool.get() : transform();
}

void ZPoolManager::Awake() {
    if (!ClaimFirstInstance(_instance, this, DuplicateGoes::Component)) return;
    if (!gameObject()->transform()->parent()) engine::World::DontDestroyOnLoad(gameObject());
}

void ZPoolManager::Start() {
    lastTime = engine::Time::time();
}

void ZPoolManager::Update() {
    const float now = engine::Time::time();
    // RecycleDuration is in minutes and the clock in seconds, so a value of 5 starts a trim once
    // 300 seconds have passed.
    if (now >= lastTime + RecycleDuration * 60.0f) {
        lastTime = now;
        StartTask(Trim(), "Trim");
    }
}

// Widget lists and object lists are trimmed in separate frames. A list of a, b, c loses everything
// before its last element and keeps c.
engine::Task ZPoolManager::Trim() {
    // Each list keeps only its most recently added entry; what is dropped stays under the holder.
    for (auto& [path, list] : state_->transformPools)
        if (list.size() >= 2) list.erase(list.begin(), list.end() - 1);
    co_await engine::NextFrame();
    for (auto& [type, list] : state_->objPools)
        if (list.items.size() >= 2) list.items.erase(list.items.begin(), list.items.end() - 1);
    co_await engine::NextFrame();
}

void ZPoolManager::OnDestroy() {
    // A second component that removed itself changes nothing.
    if (_instance && _instance.get() != this) return;
    state_->templateDic.clear();
    if (engine::Transform* holder = Holder()) {
        std::vector<engine::SceneObject*> children;
        // Going through the holder's children also reaches widgets that Trim dropped from the
        // lists. They are copied out first so that destroying them cannot disturb the list being
        // walked.
        for (engine::Transform* c : holder->children()) children.push_back(c->gameObject());
        for (engine::SceneObject* c : children) engine::World::Destroy(c);
    }
    state_->transformPools.clear();
    _instance.reset();
}

void ZPoolManager::InitTransformPool(const std::string& path) {
    auto t = state_->templateDic.find(path);
    if (t == state_->templateDic.end()) {
        std::shared_ptr<const engine::Template> loaded = engine::Resources::Load<engine::Template>(path);
        if (!loaded) {
            engine::Log::Error(path + "指定的预制体不存在");
            return;
        }
        // The loaded template is kept, so later calls for the path skip the load; a failed load
        // stores nothing and is tried again next time.
        t = state_->templateDic.emplace(path, std::move(loaded)).first;
    }
    auto& list = state_->transformPools[path];
    ZPoolManager* m = _instance.get();
    if (!m) return;
    // Only the shortfall is made: with InitCount 3 and one entry waiting, two are added. A list
    // longer than InitCount gives a negative number and the loop does not run.
    int make = m->InitCount - static_cast<int>(list.size());
    for (int i = 0; i < make; ++i) {
        engine::SceneObject* o = engine::Instantiate(*t->second);
        if (!o) break;
        engine::Transform* tr = o->transform();
        tr->SetParent(m->Holder(), true);
        tr->localScale(engine::Vector3::One());
        tr->localPosition(engine::Vector3::Zero());
        list.emplace_back(o);
    }
}

engine::SceneObject* ZPoolManager::GetWidget(const std::string& path) {
    if (!_instance) {
        engine::Log::Error("ZPoolManager.GetWidget(" + path + "): no ZPoolManager is registered");
        return nullptr;
    }
    // A widget destroyed while waiting leaves a null entry that still counts towards InitCount.
    // With InitCount 3 and three such entries, the first pass pops one, the second adds a live
    // widget at the end and returns it.
    while (true) {
        InitTransformPool(path);
        auto it = state_->transformPools.find(path);
        if (it == state_->transformPools.end() || it->second.empty()) {
            engine::Log::Error("发生了异常, 池里面空了!!!");
            return nullptr;
        }
        engine::Ref<engine::SceneObject> last = std::move(it->second.back());
        it->second.pop_back();
        if (last) return last.get();
    }
}

void ZPoolManager::GiveBack(const std::string& path, engine::SceneObject* widget) {
    ZPoolManager* m = _instance.get();
    // With no registered manager there is no holder to return to, so the widget is left untouched.
    if (!m || !widget || !widget->alive()) return;
    auto& list = state_->transformPools[path];
    bool waiting =
        std::any_of(list.begin(), list.end(), [widget](const auto& r) { return r.get() == widget; });
    if (!waiting) list.emplace_back(widget);
    engine::Transform* tr = widget->transform();
    tr->SetParent(m->Holder(), true);
    tr->localScale(engine::Vector3::One());
    tr->localPosition(engine::Vector3::Zero());
}

// Entries whose widget has been destroyed are counted too. Using find avoids creating an empty
// list for an unknown path.
size_t ZPoolManager::WidgetCount(const std::string& path) {
    auto it = state_->transformPools.find(path);
    return it == state_->transformPools.end() ? 0 : it->second.size();
}

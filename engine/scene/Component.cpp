/*
 * Runs a component's enabled state and change marks, and a behaviour's tasks and named delayed
 * calls. Switching a component on or off records the flag here and leaves the rest to the World; a
 * changed value puts a watched component on the World's changed list. A Behaviour keeps handles to
 * the tasks and calls it started, so it can stop, count and cancel them, and ends them in its
 * destructor. Finished ones may stay in those lists until Prune sweeps them, so queries test
 * finished() instead of the list size.
 */
#include "engine/scene/Component.h"

#include "engine/scene/TypeBuilder.h"

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace engine {

const TypeInfo& Component::StaticType() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        static TypeInfo i;
        i.name = "Component";
        TypeRegistry::Register(i);
        return i;
    }();
    return info;
}

SK_REGISTER_NAMED(Behaviour, "Behaviour") {
    t.Message("Start", &Behaviour::RunStartByName);
}

Transform* Component::transform() const {
    return object_ ? object_->transform() : nullptr;
}

const std::string& Component::name() const {
    static const std::string empty;
    return object_ ? object_->name() : empty;
}

// The flag is stored even when the World isn't told: while detached, not yet awoken or dead.
// Switching on under an inactive object also only records the flag.
void Component::enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!object_ || !awoken_ || !alive()) return;
    World& w = World::Current();
    if (on && object_->activeInHierarchy())
        w.EnableComponent(this);
    else if (!on)
        w.DisableComponent(this);
}

void Component::WatchChanges(bool on) {
    watched_ = on;
    if (!on && changedSlot_ != ~0u)
        if (World* w = World::TryCurrent()) w->Unlist(this);
    // Reset even when there is no World: a stale slot would make MarkChanged return early once
    // watching resumes.
    if (!on) changedSlot_ = ~0u;
}

void Component::MarkChanged() {
    // A slot other than ~0u means already listed, so repeated writes give one entry.
    if (!watched_ || changedSlot_ != ~0u) return;
    World* w = World::TryCurrent();
    if (!w) return;
    changedSlot_ = static_cast<uint32_t>(w->changed_.size());
    w->changed_.push_back(this);
}

void detail::FieldWritten(Component& c) {
    c.MarkChanged();
}

void Component::SendMessage(std::string_view method, const std::any& arg) const {
    if (object_) object_->SendMessage(method, arg);
}

// ---- Behaviour ----

Behaviour::~Behaviour() {
    for (auto& t : tasks_) t->Stop();
    for (auto& c : calls_) c->cancelled = true;
}

void Behaviour::RunStartByName() {
    // Set before Start runs, so Start and whatever it calls see started() as true.
    started_ = true;
    Start();
}

void Behaviour::Prune() {
    std::erase_if(tasks_, [](const TaskHandle& t) { return t->finished(); });
    std::erase_if(calls_, [](const std::shared_ptr<DelayedCall>& c) { return c->finished(); });
}

TaskHandle Behaviour::StartTask(Task task, std::string name) {
    if (!alive() || !gameObject() || !gameObject()->activeInHierarchy()) {
        Log::Warning("Task " + name + " could not be started: its object " + this->name() + " is inactive");
        // The given task is not started: the caller gets the handle of an empty one, and tasks_ is
        // left alone.
        auto dead = Task::Start(Task{}, std::move(name));
        return dead;
    }
    if (tasks_.size() > 16) Prune();
    // Registered before it runs, so a task that stops its siblings (or itself) is found.
    auto handle = Task::Start(std::move(task), std::move(name));
    if (!handle->finished()) tasks_.push_back(handle);
    return handle;
}

void Behaviour::StopTask(const std::string& name) {
    for (auto& t : tasks_)
        if (t->name() == name) t->Stop();
}

void Behaviour::StopTask(const TaskHandle& task) {
    if (task) task->Stop();
}

void Behaviour::StopAllTasks() {
    // Should stopping a task change tasks_, the copy keeps this loop's iterators valid.
    auto copy = tasks_;
    for (auto& t : copy) t->Stop();
    tasks_.clear();
}

size_t Behaviour::RunningTaskCount() const {
    size_t n = 0;
    for (auto& t : tasks_)
        if (!t->finished()) ++n;
    return n;
}

// The Ref lets a call that outlives the component do nothing. The method is looked up when the
// call fires, so an unknown name is logged then, not when it is scheduled.
std::function<void()> Behaviour::MessageCall(const std::string& method) {
    Ref<Behaviour> self(this);
    return [self, method] {
        Behaviour* b = self.get();
        if (!b) return;
        const MessageInfo* m = b->GetType().FindMessage(method);
        if (!m) {
            Log::Error("Trying to Invoke method: " + b->GetType().name + "." + method +
                       " couldn't be called.");
            return;
        }
        m->call(*b, {});
    };
}

void Behaviour::Invoke(const std::string& method, float delay) {
    Invoke(method, delay, MessageCall(method));
}

void Behaviour::InvokeRepeating(const std::string& method, float delay, float period) {
    InvokeRepeating(method, delay, period, MessageCall(method));
}

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    if (!alive()) return;
    if (calls_.size() > 16) Prune();
    calls_.push_back(DelayedCalls::Instance().Schedule(name, DecimalSeconds(delay), -1, std::move(fn)));
}

void Behaviour::InvokeRepeating(const std::string& name, float delay, float period,
                                std::function<void()> fn) {
    if (!alive()) return;
    if (calls_.size() > 16) Prune();
    // A period of 0 or below goes in as 0.0, so -2 never reaches Schedule as a negative like the
    // -1 that Invoke passes.
    calls_.push_back(DelayedCalls::Instance().Schedule(
        name, DecimalSeconds(delay), period > 0 ? DecimalSeconds(period) : 0.0, std::move(fn)));
}

// Cancels every call sharing the name. Entries are only marked here and stay in calls_ until a
// later sweep.
void Behaviour::CancelInvoke(const std::string& name) {
    for (auto& c : calls_)
        if (c->name == name) c->cancelled = true;
}

void Behaviour::CancelInvoke() {
    for (auto& c : calls_) c->cancelled = true;
    calls_.clear();
}

bool Behaviour::IsInvoking(const std::string& name) const {
    for (auto& c : calls_)
        if (!c->finished() && c->name == name) return true;
    return false;
}

bool Behaviour::IsInvoking() const {
    for (auto& c : calls_)
        if (!c->finished()) return true;
    return false;
}

}  // namespace engine

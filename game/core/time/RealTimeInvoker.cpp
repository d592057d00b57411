#include "game/core/time/RealTimeInvoker.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

SK_REGISTER(RealTimeInvoker) {}

void RealTimeInvoker::InvokeDelay(const Action& action, float delay) {
    if (!mInst_) {
        engine::World* world = engine::World::TryCurrent();
        if (!world) return;
        engine::SceneObject* o = world->CreateObject("_RealTimeInvoker");
        mInst_ = o->AddComponent<RealTimeInvoker>();
        mInst_->mRealTime_ = engine::Time::realtimeSinceStartup();
    }
    if (!action) return;
    RealTimeInvoker* self = mInst_.get();
    self->infoList_.push_back(
        {action, engine::Time::realtimeSinceStartup() + std::max(delay, 0.0f), ++self->nextId_});
}

void RealTimeInvoker::CancelInvoke(const Action& action) {
    if (!action || !mInst_) return;
    auto& list = mInst_->infoList_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const InvokerInfo& e) { return e.action == action; });
    if (it != list.end()) list.erase(it);
}

void RealTimeInvoker::Update() {
    mRealTime_ = engine::Time::realtimeSinceStartup();
    // The engine's real clock stands still within a frame, so an action scheduled during the walk
    // waits for the next update (a zero delay from inside an action would otherwise spin forever).
    walkLimit_ = nextId_;
    for (size_t i = 0; i < infoList_.size();) {
        const InvokerInfo& e = infoList_[i];
        if (e.id > walkLimit_ || e.invokeTime > mRealTime_) {
            ++i;
            continue;
        }
        uint64_t id = e.id;
        Action action = e.action;
        action();
        if (!alive()) return;
        // The action may have cancelled entries; find this one again before removing it.
        auto it = std::find_if(infoList_.begin(), infoList_.end(),
                               [id](const InvokerInfo& x) { return x.id == id; });
        if (it != infoList_.end()) {
            i = static_cast<size_t>(it - infoList_.begin());
            infoList_.erase(it);
        }
    }
}

void RealTimeInvoker::OnDestroy() {
    infoList_.clear();
    if (mInst_.get() == this || !mInst_) mInst_.reset();
}

#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/base/Callback.h"

// Actions after a delay in real seconds: they keep counting while the game is paused. The invoker
// is made on demand in the current scene and goes with it, dropping what is still pending.
class RealTimeInvoker : public engine::Behaviour {
    SK_COMPONENT(RealTimeInvoker, engine::Behaviour)
public:
    using Action = Callback<>;

    struct InvokerInfo {
        Action action;
        float invokeTime = 0;
        uint64_t id = 0;
    };

    // A negative delay counts as 0. Makes the invoker ("_RealTimeInvoker") when none is alive.
    static void InvokeDelay(const Action& action, float delay);
    // Removes the first pending entry of an equal action (same operation on the same object).
    static void CancelInvoke(const Action& action);

    // The registered invoker, or null.
    static RealTimeInvoker* mInst() { return mInst_.get(); }
    float mRealTime() const { return mRealTime_; }
    const std::vector<InvokerInfo>& infoList() const { return infoList_; }

    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<RealTimeInvoker> mInst_;
    float mRealTime_ = 0;
    std::vector<InvokerInfo> infoList_;
    uint64_t nextId_ = 0;
    uint64_t walkLimit_ = 0;  // entries with a larger id were added during the walk
};

#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/core/base/Callback.h"
#include "game/core/singletons/ComponentSingleton.h"

// An event whose handler list is replaced whole at each change: subscribing and unsubscribing
// retry until no other change came between reading the list and putting the new one.
class AdAvailabilityEvent {
public:
    using Handler = Callback<>;
    using List = std::vector<Handler>;

    void add(const Handler& handler);
    void remove(const Handler& handler);
    size_t count() const;
    // Calls every handler subscribed now; the hooks here never have a change to report.
    void raise() const;

private:
    template <typename Change>
    void Replace(Change change);
    std::atomic<std::shared_ptr<const List>> handlers_{std::make_shared<const List>()};
};

// The advert hooks of the shop pages and the main page. No advert network stands behind them:
// nothing is ever available, nothing is shown, and availability never changes.
class VideoAd : public ComponentSingleton<VideoAd> {
    SK_COMPONENT(VideoAd, ComponentSingleton<VideoAd>)
public:
    bool VideoAvailable() const { return false; }
    void ShowVideoAd() {}
    void Release() override {}
    AdAvailabilityEvent onAdAvailabilityChange;
};

class PointsWall : public ComponentSingleton<PointsWall> {
    SK_COMPONENT(PointsWall, ComponentSingleton<PointsWall>)
public:
    bool PointsWallAvailable() const { return false; }
    void ShowPointsWall() {}
    void Release() override {}
    AdAvailabilityEvent onAdAvailabilityChange;
};

class PopAd : public ComponentSingleton<PopAd> {
    SK_COMPONENT(PopAd, ComponentSingleton<PopAd>)
public:
    // The main page's automatic pop-up: none.
    bool AutoPop() { return false; }
    void Release() override {}
};

// The scene's holder of plug-in components: the first one loaded stays for the run, and every copy
// a later scene brings is removed.
class PluginMgrFog : public engine::Behaviour {
    SK_COMPONENT(PluginMgrFog, engine::Behaviour)
public:
    void Awake() override;
    static inline engine::Ref<PluginMgrFog> inst;
};

// A placeholder component of the scenes; it holds and does nothing.
class UmengManager : public engine::Behaviour {
    SK_COMPONENT(UmengManager, engine::Behaviour)
};

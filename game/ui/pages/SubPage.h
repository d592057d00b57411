#pragma once
#include <map>
#include <string>

#include "engine/time/Task.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class UIScrollView;
class UIGrid;
class SpringPanel;
enum class UISpringDirection;
}  // namespace engine
class SubInnerPage;

// A part of a page that another part of the same page replaces; shown and hidden by its host
// directly, never through the controller (no tweens, depth or shown set).
class SubPage : public BasePage {
    SK_COMPONENT(SubPage, BasePage)
public:
    std::map<std::string, engine::Ref<SubInnerPage>> subInnerPageMaps;
    std::string subPageName;
    engine::Ref<BasePage> basePage;
    std::string currentSubInnerPageName;

    void ShowSub(const PageDataPtr& data);
    void HideSub(const PageDataPtr& data);
    void ShowSubInnerPage(const std::string& name, const PageDataPtr& data);
    void ShowSubInnerPage(const std::string& name) { ShowSubInnerPage(name, data); }

protected:
    void OnBringIn(const PageDataPtr& data) override;

    friend class BasePage;
};

// A part of a sub-page, switched the same way inside it.
class SubInnerPage : public BasePage {
    SK_COMPONENT(SubInnerPage, BasePage)
public:
    std::string subInnerPageName;
    engine::Ref<SubPage> subPage;
    std::string SubPageName() const { return subPage ? subPage->subPageName : std::string(); }

    void ShowSubInner(const PageDataPtr& data);
    void HideSubInner(const PageDataPtr& data);

protected:
    void OnBringIn(const PageDataPtr&) override {}

    friend class SubPage;
};

// A sub-page holding a scrolling list: after it has come in, and after each spring-panel stop, the
// list's panel is rebuilt at the end of the frame, since its items have moved or been refilled.
// Patchable.
class ItemListPage : public SubPage {
    SK_COMPONENT(ItemListPage, SubPage)
public:
    SKIRMISH_PATCHABLE_CLASS(ItemListPage);

    engine::Ref<engine::UIScrollView> scrollView;
    engine::Ref<engine::UIGrid> grid;
    engine::Ref<engine::SpringPanel> springPanel;
    engine::Ref<engine::Component> listItemContent;

    void OnEnable() override;
    void OnDisable() override;
    virtual void OnSpringPanelFinished(engine::UISpringDirection direction);

protected:
    void OnFinishBringIn(const PageDataPtr& data) override;

private:
    engine::Task RefreshPanel();
    void StartRefresh();
};

#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/core/singletons/ComponentSingleton.h"
#include "game/ui/pages/PageData.h"

class BasePage;

// The page front as the UI has it. The global name belongs to the data layer's seam
// (game/data/seams), whose requests this controller answers once the World's wiring installs it.
namespace Pages {

// Opens and closes every page by name: one base page at depth 0 and pop pages stacked above it
// by depth. It keeps no stack: the depths order the pages, and the set of shown pages (which a
// page joins when its show begins and leaves when its hide has finished) is the only record of
// what is on screen. Patchable.
class PageController : public ComponentSingleton<PageController> {
    SK_COMPONENT(PageController, ComponentSingleton<PageController>)
public:
    SKIRMISH_PATCHABLE_CLASS_NAMED(PageController, "PageController");

    static constexpr int TopDepth = 1000;
    std::string CurrentBasePage;
    std::string LastBasePage;
    std::map<std::string, engine::Ref<BasePage>> pageMap;
    // In the order the pages joined.
    std::vector<engine::Ref<BasePage>> currentPages;
    static constexpr int depthInterval = 10;

    engine::SceneObject* ShowPopPage(const std::string& pageName, PageDataPtr data = nullptr);
    void ShowBasePage(const std::string& pageName, PageDataPtr data = nullptr);
    void HidePage(const std::string& pageName, PageDataPtr data = nullptr);
    void ClickBaseBack();
    void ClickMaskPage();
    void DismissAllPopPage();
    bool HasPopPage() const;
    bool IsMainPageActive() const;
    bool IsCloseUpPageActive() const;
    bool IsPopPageActive(const std::string& pageName) const;
    engine::SceneObject* GetActivePage(const std::string& pageName) const;
    int GetPageDepth(const std::string& pageName) const;
    void SetPageDepth(const std::string& pageName, int depth);
    void SetPageOptions(const std::string& pageName, const PageDataPtr& uiOptions);
    // Instances "UIs/" + name unparented; null with an error when there is no such template.
    static engine::SceneObject* CreateSubObject(const std::string& name);
    static engine::SceneObject* CreatePopupObject(const std::string& name) { return CreateSubObject(name); }
    void Release() override {}

    void ShowPausePage(bool show);
    void ShowCalibratePage(bool show);
    engine::SceneObject* ShowPvpRewardPage();
    void ShowPvpScorePage(bool show);
    void ShowPvpRematchPage();
    void ShowWaitOpponentPage(bool bringIn);
    void DisactiveWaitOpponentPage();

    // What the shown set is made of, for the pages themselves.
    void AddShown(BasePage* page);
    void RemoveShown(BasePage* page);

    // The data layer's requests reach this World's controller.
    static void InstallOpener();

    // The template a page name loads.
    static std::string GetTemplateName(const std::string& name);

private:
    BasePage* Show(const std::string& pageName, int depth, PageDataPtr data);
    BasePage* Hide(const std::string& pageName, PageDataPtr data);
    BasePage* GetPage(const std::string& pageName, bool createIfNot);
    engine::SceneObject* FindOrCreateMenuObject(const std::string& name);
    engine::SceneObject* CreateMenuObject(const std::string& name);
    int NextDepth() const;
    BasePage* ShownPage(const std::string& pageName) const;
    // Shows the page with the bag, or hides it when `show` is false and it is shown.
    void ShowOrHide(const std::string& pageName, bool show, PageDataPtr bag);
};

}  // namespace Pages

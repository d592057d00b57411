#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "game/ui/pages/PageController.h"
#include "game/ui/pages/SubPage.h"
#include "tests/support/TestSupport.h"

namespace testpages {

// Every hook of the test pages, as "<object>:<hook>", in the order they ran.
std::vector<std::string>& Journal();

class TestPage : public BasePage {
    SK_COMPONENT(TestPage, BasePage)
protected:
    void OnCreate(const PageDataPtr&) override;
    void OnBringIn(const PageDataPtr& data) override;
    void OnFinishBringIn(const PageDataPtr& data) override;
    void OnDismiss(const PageDataPtr& data) override;
    void OnFinishDismiss(const PageDataPtr& data) override;
};

class TestSubPage : public SubPage {
    SK_COMPONENT(TestSubPage, SubPage)
protected:
    void OnCreate(const PageDataPtr&) override;
    void OnBringIn(const PageDataPtr& data) override;
    void OnDismiss(const PageDataPtr& data) override;
};

class TestInnerPage : public SubInnerPage {
    SK_COMPONENT(TestInnerPage, SubInnerPage)
protected:
    void OnCreate(const PageDataPtr&) override;
    void OnDismiss(const PageDataPtr& data) override;
};

// A World with a page controller over a content folder of the test's own templates.
class PagesWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes "UIs/<name>" : a root named `name` with the components and children given.
    void WritePage(const std::string& name, Json components, Json children = Json::array());
    // Real (and game) time passes.
    void Run(double seconds, double step = 1.0 / 60.0);
    Pages::PageController& pc() { return *Pages::PageController::inst(); }
    BasePage* Page(const std::string& name);
    int Hooks(const std::string& entry) const;

    std::filesystem::path own;
    std::unique_ptr<engine::World> world;
    test_support::LogEntries log;
};

// Components of a page root: the test page, a panel, and tweeners of the kinds named.
Json PageRoot(bool alpha = true, bool scale = true, const std::string& pageType = "TestPage");

}  // namespace testpages

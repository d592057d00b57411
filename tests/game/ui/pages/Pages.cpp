/*
 * Pages that write their overridden hooks to a shared journal, and a fixture that runs them in a
 * world of its own. A test writes templates into a temporary content folder, opens pages through
 * the controller, and reads the outcome from the journal or the controller's page map. The journal
 * outlives a single test, so SetUp empties it.
 */
#include "tests/game/ui/pages/Pages.h"

#include <unistd.h>

#include <algorithm>

SK_REGISTER_NAMED(testpages::TestPage, "TestPage") {}
SK_REGISTER_NAMED(testpages::TestSubPage, "TestSubPage") {}
SK_REGISTER_NAMED(testpages::TestInnerPage, "TestInnerPage") {}

namespace testpages {

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

namespace {
// Entries carry the object's name, not the class, so two pages of one class stay apart: a
// TestSubPage on "B" gives "B:OnCreate".
void Note(const engine::Component* c, const char* hook) {
    Journal().push_back(c->gameObject()->name() + ":" + hook);
}
}  // namespace

void TestPage::OnCreate(const PageDataPtr&) {
    Note(this, "OnCreate");
}
void TestPage::OnBringIn(const PageDataPtr& data) {
    Note(this, "OnBringIn");
    BasePage::OnBringIn(data);
}
void TestPage::OnFinishBringIn(const PageDataPtr& data) {
    Note(this, "OnFinishBringIn");
    BasePage::OnFinishBringIn(data);
}
void TestPage::OnDismiss(const PageDataPtr& data) {
    Note(this, "OnDismiss");
    BasePage::OnDismiss(data);
}
void TestPage::OnFinishDismiss(const PageDataPtr& data) {
    Note(this, "OnFinishDismiss");
    BasePage::OnFinishDismiss(data);
}
void TestSubPage::OnCreate(const PageDataPtr&) {
    Note(this, "OnCreate");
}
void TestSubPage::OnBringIn(const PageDataPtr& data) {
    Note(this, "OnBringIn");
    SubPage::OnBringIn(data);
}
void TestSubPage::OnDismiss(const PageDataPtr& data) {
    Note(this, "OnDismiss");
    SubPage::OnDismiss(data);
}
void TestInnerPage::OnCreate(const PageDataPtr&) {
    Note(this, "OnCreate");
}
void TestInnerPage::OnDismiss(const PageDataPtr&) {
    Note(this, "OnDismiss");
}

void PagesWorld::SetUp() {
    Journal().clear();
    // The process id keeps test processes running at the same time out of each other's folder.
    own = std::filesystem::temp_directory_path() / ("sk_pages_" + std::to_string(::getpid()));
    std::filesystem::create_directories(own / "resources" / "UIs");
    engine::Resources::SetContentDir(own.string());
    world = std::make_unique<engine::World>();
}

// The world goes first, while its content folder still exists; the shared content setting is put
// back before the folder is removed.
void PagesWorld::TearDown() {
    world.reset();
    engine::Resources::SetContentDir("content");
    std::filesystem::remove_all(own);
}

void PagesWorld::WritePage(const std::string& name, Json components, Json children) {
    Json doc = {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // page is opened.
    std::ofstream(own / "resources" / "UIs" / (name + ".json")) << doc.dump(1);
}

void PagesWorld::Run(double seconds, double step) {
    // The margin absorbs rounding: ten steps of 0.1 add up to just under 1.0, and without it
    // Run(1.0, 0.1) would give an eleventh frame. The step must be positive.
    for (double t = 0; t < seconds - 1e-9; t += step) world->Frame(step);
}

BasePage* PagesWorld::Page(const std::string& name) {
    auto it = pc().pageMap.find(name);
    return it == pc().pageMap.end() ? nullptr : it->second.get();
}

int PagesWorld::Hooks(const std::string& entry) const {
    return static_cast<int>(std::count(Journal().begin(), Journal().end(), entry));
}

Json PageRoot(bool alpha, bool scale, const std::string& pageType) {
    Json c = Json::array({Json{{"type", pageType}}, Json{{"type", "UIPanel"}}});
    if (alpha) c.push_back(Json{{"type", "TweenAlpha"}, {"from", 0.5}, {"to", 0.7}, {"duration", 1.0}});
    if (scale) c.push_back(Json{{"type", "TweenScale"}, {"duration", 1.0}});
    return c;
}

}  // namespace testpages

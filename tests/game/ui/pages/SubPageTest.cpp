/*
 * Switches sub-pages and inner parts inside one host page and checks which are created, shown and
 * dismissed. The tests send requests as key-value bags through ShowPopPage, then read the journal
 * counts, the active flags, and the host's current name and back stack. Templates must be on disk
 * before the first request, which SetUp sees to.
 */
#include <gtest/gtest.h>

#include "tests/game/ui/pages/Pages.h"

namespace {

using testpages::Journal;
using testpages::PageRoot;

// A host "Host" holding sub-page "A" in its template; "B" and inner parts "X", "Y" come from
// templates of their own.
class Sub : public testpages::PagesWorld {
protected:
    void SetUp() override {
        PagesWorld::SetUp();
        const Json a = {{"name", "A"},
                        {"components", Json::array({Json{{"type", "TestSubPage"}, {"subPageName", "A"}}})}};
        WritePage("Host", PageRoot(false, false), Json::array({a}));
        WritePage("B", Json::array({Json{{"type", "TestSubPage"}}}));
        WritePage("X", Json::array({Json{{"type", "TestInnerPage"}}}));
        WritePage("Y", Json::array({Json{{"type", "TestInnerPage"}}}));
    }
    // The path starts below Host, as in "A/X", and a missing child gives null. Host must have been
    // opened before, since the search starts from its page.
    engine::SceneObject* Part(const std::string& path) {
        engine::Transform* t = Page("Host")->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
};

TEST_F(Sub, SubPagesReplaceOneAnother) {
    pc().ShowPopPage("Host", PageData::Hash("SubPage", "A"));
    pc().ShowPopPage("Host", PageData::Hash("SubPage", "B"));
    EXPECT_FALSE(Part("A")->activeSelf());
    ASSERT_TRUE(Part("B"));
    EXPECT_TRUE(Part("B")->activeSelf());
    EXPECT_FLOAT_EQ(Part("B")->transform()->localPosition().x, 1);
    pc().ShowPopPage("Host", PageData::Hash("SubPage", "A"));
    // A is kept and reused: two showings but one creation. Its single dismissal came from showing
    // B, and B's from the return to A.
    EXPECT_EQ(Hooks("A:OnCreate"), 1);
    EXPECT_EQ(Hooks("A:OnBringIn"), 2);
    EXPECT_EQ(Hooks("A:OnDismiss"), 1);
    EXPECT_EQ(Hooks("B:OnDismiss"), 1);
    EXPECT_EQ(Page("Host")->currentSubPageName, "A");

    pc().HidePage("Host");  // the host's dismiss reaches its current sub-page
    EXPECT_EQ(Hooks("A:OnDismiss"), 2);

    Journal().clear();
    pc().ShowPopPage("Host", PageData::Hash("SubPage", 2));  // a number names nothing
    EXPECT_EQ(Hooks("A:OnBringIn") + Hooks("B:OnBringIn"), 0);
    pc().ShowPopPage("Host", PageData::Hash("SubPage", "Missing"));
    EXPECT_EQ(log.Count(engine::LogKind::Error, "Missing not exit in project"), 1);
    // A number and an unknown name both leave the current name as it was.
    EXPECT_EQ(Page("Host")->currentSubPageName, "A");
}

TEST_F(Sub, InnerPartsFollowTheirKey) {
    // The key is the sub-page's name plus "-SubInnerPage", and the part is placed beneath that
    // sub-page.
    pc().ShowPopPage("Host", PageData::Hash("SubPage", "A", "A-SubInnerPage", "X"));
    ASSERT_TRUE(Part("A/X"));
    EXPECT_TRUE(Part("A/X")->activeSelf());
    pc().ShowPopPage("Host", PageData::Hash("SubPage", "A", "A-SubInnerPage", "Y"));
    EXPECT_FALSE(Part("A/X")->activeSelf());
    EXPECT_EQ(Hooks("X:OnDismiss"), 1);
    pc().ShowPopPage("Host", PageData::Hash("SubPage", "A", "A-SubInnerPage", 7));
    EXPECT_EQ(log.Count(engine::LogKind::Error, "SubInnerPage 使用名称来表示，Id在动态加载的地方不能使用"),
              1);
    // One creation each for X and Y; the refused number 7 added none.
    EXPECT_EQ(Hooks("X:OnCreate") + Hooks("Y:OnCreate"), 2);
}

TEST_F(Sub, OpenedFromItsOwnSubPageThePageRemembersTheWayBack) {
    pc().ShowPopPage("Host", PageData::Hash("SubPage", "A", "kept", 1));
    // FromPage names the host itself, so the sub-page being left is pushed for GoBack.
    pc().ShowPopPage("Host", PageData::Hash("FromPage", "Host", "FromSubPage", "A", "SubPage", "B"));
    BasePage* host = Page("Host");
    EXPECT_EQ(host->subPageStack, (std::vector<std::string>{"A"}));
    EXPECT_EQ(host->data->Get<int>("kept"), 1);  // the page's bag, merged into
    EXPECT_EQ(host->currentSubPageName, "B");
    host->GoBack(nullptr);
    EXPECT_EQ(host->currentSubPageName, "A");
    EXPECT_TRUE(host->subPageStack.empty());
    EXPECT_EQ(host->data->Get<std::string>("FromPage"), "Host");

    pc().ShowPopPage("Host", PageData::Hash("FromPage", "Host", "FromSubPage", "A", "SubPage", "B"));
    // A request from another page drops the way back: the stack empties, and the old bag is not
    // merged, so "kept" is gone.
    pc().ShowPopPage("Host", PageData::Hash("FromPage", "Other", "FromSubPage", "B", "SubPage", "A"));
    EXPECT_TRUE(host->subPageStack.empty());
    EXPECT_FALSE(host->data->ContainsKey("kept"));
}

}  // namespace

// The rename page: the typed alias cleaned, cut and sent once; line breaks taken out; the slide
// while the on-screen keyboard shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/UIControls.h"
#include "engine/gui/UIRoot.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/core/base/Callback.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UserProfile.h"
#include "game/frontend/rename/RenamePage.h"
#include "game/online/client/Client.h"
#include "game/ui/screen/UIRootManager.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace {

// Builds a bare rename page by hand, with an object for the page and an input field below it,
// wired before the page is shown. The tests type through the page or the field, tap, and then read
// the field, the shown flag and the requests the client stored.
class Rename : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        UserProfile::inst().UserAlias("Ann");
        engine::SceneObject* root = world_->CreateObject(RenamePage::Name);
        engine::SceneObject* field = world_->CreateObject("Input");
        field->transform()->SetParent(root->transform());
        input = field->AddComponent<engine::UIInput>();
        page = root->AddComponent<RenamePage>();
        page->input = input;
        page->Show(RenamePage::Name, 10, nullptr);
    }
    void TearDown() override {
        // The keyboard state belongs to the platform, not to the world, so it is reset here lest
        // it reach the next test.
        engine::Platform::Reset();
        RecordsTest::TearDown();
    }
    // The aliases sent, in order.
    static std::vector<std::string> Sent() {
        // Checks each stored request while collecting it: any other method, or a second parameter
        // other than 1, fails the test that asked. An empty result means that nothing was sent.
        std::vector<std::string> out;
        for (const auto& r : Client::StoredRequests()) {
            EXPECT_EQ(r.method, "NewChangeAlias");
            EXPECT_EQ(r.params.at(1), 1);
            out.push_back(r.params.at(0).get<std::string>());
        }
        return out;
    }
    RenamePage* page = nullptr;
    engine::UIInput* input = nullptr;
};

// On a tap the typed text loses markup, line breaks and outer spaces and is cut to 24 characters.
// An empty result keeps the page open; the current alias closes it without a request. The cleaned
// text is also what the field shows afterwards.
TEST_F(Rename, TheConfirmedAliasIsFilteredCutAndSentOnce) {
    // Each of these characters takes three bytes in UTF-8, so the 90 bytes must be cut to 72,
    // which is 24 whole characters. A cut at 24 bytes would leave 8.
    const std::string han30 = [] {
        std::string s;
        for (int i = 0; i < 30; ++i) s += "汉";
        return s;
    }();
    struct Case {
        const char* what;
        std::string typed;
        std::string shown;  // in the field after the tap
        std::vector<std::string> sent;
        bool closes;
    };
    const Case cases[] = {
        {"30 letters are cut to 24",
         std::string(30, 'a'),
         std::string(24, 'a'),
         {std::string(24, 'a')},
         true},
        {"the cut counts characters, not bytes",
         han30,
         han30.substr(0, 24 * 3),
         {han30.substr(0, 24 * 3)},
         true},
        {"markup and spaces around go", "  [ff0000]Bob[-]  ", "Bob", {"Bob"}, true},
        {"only spaces: nothing is sent, the page stays", "    ", "", {}, false},
        {"only markup: nothing is sent, the page stays", "[b][/b]", "", {}, false},
        {"nothing typed: nothing happens", "", "", {}, false},
        {"the current alias: the page closes, nothing is sent", "Ann", "Ann", {}, true},
        {"line breaks of a paste go without a submit", "Bo\r\nb", "Bob", {"Bob"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A sent rename takes effect at once, so the alias is put back for every case. Without
        // this the second Bob would equal the current alias and send nothing.
        UserProfile::inst().UserAlias("Ann");
        Client::ClearStored();
        // Cases that closed the page need it shown again; after the others it is still open.
        if (!page->shown) page->Show(RenamePage::Name, 10, nullptr);
        page->UserAlias(c.typed);
        page->OnTapOK();
        EXPECT_EQ(page->UserAlias(), c.shown);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(!page->shown, c.closes);
    }
}

// The profile takes the new alias at the tap, without waiting for an answer. Listeners hear of it
// exactly once, and the right to change the alias is used up.
TEST_F(Rename, ARenameTakesEffectAtOnceAndCountsAsTheOneChange) {
    int aliasEvents = 0;
    Callback<> heard([&] { ++aliasEvents; });
    Messenger<>::AddListener(ProfileEvents::PlayerChangeAlias, heard);
    ASSERT_TRUE(UserAliasRecordMgr::inst().CanUserAliasChange());
    page->UserAlias("Commander");
    page->OnTapOK();
    // Removed before the test ends, since the callback refers to a local counter that goes out of
    // scope.
    Messenger<>::RemoveListener(ProfileEvents::PlayerChangeAlias, heard);
    EXPECT_EQ(UserProfile::inst().UserAlias(), "Commander");
    EXPECT_EQ(aliasEvents, 1);
    EXPECT_FALSE(UserAliasRecordMgr::inst().CanUserAliasChange());
}

// Removes \r\n and \n wherever they stand, several in a row and at the end included. In
// "A\r\n\nB\n" a pair and two single breaks go, which leaves "AB". The page reads its alias from
// the same field, so both must agree.
TEST_F(Rename, ASubmitTakesTheLineBreaksOut) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ann\r\nBell", "AnnBell"}, {"Ann\nBell", "AnnBell"},
        {"A\r\n\nB\n", "AB"},       {"A\rB", "A\rB"},  // a lone carriage return is no line break
        {"AnnBell", "AnnBell"},
    };
    for (const auto& [typed, left] : cases) {
        input->value(typed);
        input->OnSubmit();
        EXPECT_EQ(input->value(), left);
        EXPECT_EQ(page->UserAlias(), left);
        EXPECT_TRUE(Client::StoredRequests().empty());  // a submit sends nothing
    }
}

// All three ways out must close the page and discard the typed text. Zed differs from the current
// alias, so a confirm by mistake would leave a stored request and a changed profile.
TEST_F(Rename, CancelAndCloseSendNothing) {
    for (void (RenamePage::*tap)() :
         {&RenamePage::OnTapCancel, &RenamePage::OnTapClose, &RenamePage::ClickClose}) {
        page->Show(RenamePage::Name, 10, nullptr);
        page->UserAlias("Zed");
        (page->*tap)();
        EXPECT_FALSE(page->shown);
    }
    EXPECT_TRUE(Client::StoredRequests().empty());
    EXPECT_EQ(UserProfile::inst().UserAlias(), "Ann");
}

// The page moves 2000 units a second, up while the keyboard shows and down once it is gone, held
// between 0 and 233 for a height of 1080. One frame checks the speed, and ten more would overshoot
// the bound if it were not held.
TEST_F(Rename, ThePageRisesWithTheKeyboardAndSinksBackWithinItsBounds) {
    engine::UIRoot* ui = engine::UIRoot::Create();
    ui->gameObject()->AddComponent<UIRootManager>();
    Frames(1);
    ui->manualHeight(1080);
    const float top = (1080 - 614) / 2.0f;  // 233
    auto y = [&] { return page->transform()->localPosition().y; };
    EXPECT_EQ(y(), 0);
    engine::Platform::SetKeyboardVisible(true);
    Frames(1);
    EXPECT_TRUE(page->keyboardVisible);
    EXPECT_NEAR(y(), 2000.0f * engine::Time::deltaTime(), 0.01f);
    Frames(10);
    EXPECT_FLOAT_EQ(y(), top);  // never above (height - 614) / 2
    engine::Platform::SetKeyboardVisible(false);
    Frames(1);
    // A single frame after the keyboard goes, the page must already be on its way down.
    EXPECT_LT(y(), top);
    Frames(10);
    EXPECT_FLOAT_EQ(y(), 0);  // never below its rest
    EXPECT_EQ(page->transform()->localPosition().x, 0);
}

}  // namespace

#pragma once
#include <string>

#include "game/online/accounts/SocialManager.h"

namespace online_test {

// A sign-in the test decides: whether it is signed in, as whom, and what Authenticate answers.
struct FakeSocial : ISocial {
    bool authed = false;
    std::string id = "g-1";
    bool signInWorks = false;
    int authenticates = 0, logouts = 0;
    void Authenticate(SignCallback callback) override {
        ++authenticates;
        authed = signInWorks;
        callback(signInWorks, signInWorks ? id : "no");
    }
    void Logout() override {
        ++logouts;
        authed = false;
    }
    bool Authed() override { return authed; }
    std::string GetUserId() override { return authed ? id : ""; }
    void LoadFriends(FriendsCallback) override {}
    void ShowAchievement() override {}
    void ReportAchievement(const std::string&, float) override {}
};

}  // namespace online_test

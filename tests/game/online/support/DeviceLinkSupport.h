/*
 * Prepares a test world for linking a device to an account: platform settings, a fake sign-in, the
 * reply handlers, a fixed clock and a profile. Tests derive from the fixture, change the fake's
 * public fields and then look at the pages shown or the user ids recorded on reload.
 */
#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "game/core/time/TimeManager.h"
#include "game/data/local/Identifys.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/online/devicelink/ChooseDeviceModel.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "tests/game/data/records/RecordsTestSupport.h"
#include "tests/game/online/support/FakeSocial.h"

namespace online_test {

// A Google Play build signed in as "g-1", the profile bound to it, the device link's replies
// registered, a server clock, and the sign-in reloads recorded by user id.
class DeviceLinkTest : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        const auto path = dir_ / "GameConfig-gp.json";
        std::ofstream(path) << R"({"platformConfigs": [{"platform": "Official"}, {"platform": "AppStore"},
            {"platform": "GooglePlay"}], "currentPlatform": "GooglePlay"})";
        GameConfigManager::AssetPath(path.string());
        // A manager that already exists would keep the settings it has, so it is destroyed once
        // the new path is set.
        if (GameConfigManager::Exist())
            engine::World::DestroyImmediate(GameConfigManager::inst()->gameObject());
        SocialManager::inst().Use(&social);
        DeviceLinkReplies::Install();
        // Notes the user id at the moment of the reload, so a test sees whether the id was
        // switched before it.
        RPCModelServer::reloadSignIn.Install([this] { reloadsAs.push_back(Identifys::UserId()); });
        clock = world_->CreateObject("TimeManager")->AddComponent<TimeManager>();
        clock->ResetServerTime(1700000000000.0);
        // Set directly, so the fake's count of authentications starts at zero.
        social.authed = true;
        // Equals the fake's default id, so the profile and the signed-in account match at the
        // start.
        UserProfile::inst().GooglePlayId("g-1");
    }
    std::vector<std::string> Pages() {
        std::vector<std::string> out;
        for (const auto& p : *PageController::shown) out.push_back(p.pageName);
        return out;
    }

    FakeSocial social;
    TimeManager* clock = nullptr;
    std::vector<std::string> reloadsAs;
};

}  // namespace online_test

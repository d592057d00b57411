#pragma once
#include <optional>
#include <string>

#include "engine/time/Task.h"
#include "game/data/tables/PvpRobotDataMgr.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class LuaHost;
}

// One robot offered: its level, name and medals, and the challenge that plays against it.
class OnlineRowItemModel : public Weft::Context {
    WEFT_CONTEXT(OnlineRowItemModel, Weft::Context)
    WEFT_PROPERTY(levelText, std::string)
    WEFT_PROPERTY(nameText, std::string)
    WEFT_PROPERTY(medalText, std::string)
public:
    std::string Id;
    std::optional<RobotDetailInfo> robotDetail;

    void BindRobotDetailInfo(const RobotDetailInfo& info) { robotDetail = info; }
    void OnTapChallenge();
    WEFT_COMMAND(OnTapChallenge)
};

// The online mode's opponents: eight robots drawn for the player's medals, shown after a short
// pretended download behind the blocking mask, and drawn anew on refresh.
class OnlineFightPage : public BasePage {
    SK_COMPONENT(OnlineFightPage, BasePage)
    WEFT_CONTEXT(OnlineFightPage, BasePage)
    WEFT_COLLECTION(userList, OnlineRowItemModel)
public:
    static constexpr const char* Name = "OnlineFight_Page";
    static constexpr const char* Mask = "MaskPage";
    bool isFirstBringin = true;

    void Refresh();
    void OnTapRefresh();
    void OnTapClose();
    void ClickClose();
    WEFT_COMMAND(OnTapRefresh)
    WEFT_COMMAND(OnTapClose)
    WEFT_COMMAND(ClickClose)

    // Test-script calls: opponents.Open(), opponents.SetQueue("E1,T1", "M1"), opponents.State() (the
    // rows, the queue's length, the recorded opponent).
    static void Register(engine::LuaHost& host);

    // The wait of the fill being run, in game seconds (0 before the first).
    float lastWait() const { return lastWait_; }

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;

private:
    engine::Task FillList();
    engine::TaskHandle filling_;
    float lastWait_ = 0;
};

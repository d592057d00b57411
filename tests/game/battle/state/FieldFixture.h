/*
 * Lets battle state tests check what the state sends out, as plain text and numbers. SetUp
 * installs a fresh recording screen and adds listeners that store each clock value and count the
 * energy broadcasts. Repack replaces the tables that SetUp packaged, so it has to come after
 * SetUp.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/battle/port/BattleScreen.h"
#include "game/core/events/Messenger.h"
#include "game/data/store/ConfigReloadList.h"
#include "tests/game/battle/support/BattleFixture.h"

namespace field_test {

// The battle screen's calls, in order, each as one text: "FinishGameInTime Normal Win 4".
class RecordingScreen : public BattleScreen {
public:
    std::vector<std::string> calls;
    bool textMsg = true;

    void FinishGameInTime(GameMode mode, BattleResult result, float delay) override {
        calls.push_back("FinishGameInTime " + Mode(mode) + " " + Result(result) + " " + Num(delay));
    }
    void TrainOver(BattleResult result, float delay) override {
        calls.push_back("TrainOver " + Result(result) + " " + Num(delay));
    }
    void UpdateScore(int p, int e) override {
        calls.push_back("UpdateScore " + std::to_string(p) + " " + std::to_string(e));
    }
    bool HasTextMsg() override { return textMsg; }
    void DisplayStaticMsg(const std::string& msg, engine::Color) override {
        calls.push_back("DisplayStaticMsg " + msg);
    }
    void ClearStaticMsg() override { calls.push_back("ClearStaticMsg"); }
    void ShowEtcInfo(const std::string& val, float, float, float) override {
        calls.push_back("ShowEtcInfo " + val);
    }

    // The names are picked by the enum's number, so their order must match GameMode; a value past
    // the last name would read outside the array.
    static std::string Mode(GameMode m) {
        static const char* names[] = {"Train", "Normal", "Online", "Zombie", "Dare", "None"};
        return names[static_cast<int>(m)];
    }
    static std::string Result(BattleResult r) {
        static const char* names[] = {"Win", "Lose", "Planish", "Timeout"};
        return names[static_cast<int>(r)];
    }
    // to_string writes six decimals, so 2.5 comes as 2.500000 and is cut to 2.5, while 4.000000 is
    // cut to "4." and then loses the point. The point also shields the zeros of a number such as
    // 10.
    static std::string Num(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }
};

// The battle fixture with a recording screen and the clock's and energy's broadcasts recorded.
class FieldFixture : public battle_test::BattleFixture {
protected:
    // The base comes first because it builds the World. A second SetUp in one test replaces the
    // screen, but timeUpdates and powerModified keep their earlier contents.
    void SetUp() override {
        BattleFixture::SetUp();
        screen = std::make_shared<RecordingScreen>();
        BattleScreen::Install(screen);
        Messenger<float>::AddListener("MSG_PlayGameTimeUpdate",
                                      Callback<float>([this](float t) { timeUpdates.push_back(t); }));
        Messenger<>::AddListener("PowerModified", Callback<>([this] { ++powerModified; }));
    }

    // The tables in place of the fixture's, every manager reloaded.
    void Repack(const tables_test::Tables& tables) {
        Package(tables);
        ConfigReloadList::ReloadAll();
    }

    std::shared_ptr<RecordingScreen> screen;
    std::vector<float> timeUpdates;
    int powerModified = 0;
};

}  // namespace field_test

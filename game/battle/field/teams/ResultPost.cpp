// The battle result post of the player team: built when the battle ends, sent once the result page
// has finished appearing.
#include <cctype>
#include <cmath>

#include "game/battle/field/teams/Teams.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/core/base/MyDebug.h"
#include "game/core/crypto/EncryptionUtils.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/seams/RequestFront.h"
#include "game/data/settings/GameConfigManager.h"

namespace {

// The returned text is the posted "gameMode" value; a mode outside the five cases goes out as
// "None".
const char* ModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Train:
            return "Train";
        case GameMode::Normal:
            return "Normal";
        case GameMode::Online:
            return "Online";
        case GameMode::Zombie:
            return "Zombie";
        case GameMode::Dare:
            return "Dare";
        default:
            return "None";
    }
}

std::string Text(long long v) {
    return std::to_string(v);
}

// A win gives "1" and a loss "-1"; every other result, a time-out or Planish among them, gives
// "0".
std::string Rst(BattleResult r) {
    return r == BattleResult::Win ? "1" : r == BattleResult::Lose ? "-1" : "0";
}

// The server's digest key: 15 lowercase letters and digits. Never logged.
bool IsSignKey(const std::string& key) {
    if (key.size() != 15) return false;
    // The unsigned char matters: std::islower and std::isdigit are undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (unsigned char c : key)
        if (!(std::islower(c) || std::isdigit(c))) return false;
    return true;
}

}  // namespace

// Reads the settled result and rewards from the status manager, so the battle must be finished
// there first; FinishFightWithResult keeps that order. Numbers are stored as strings, and keys
// that do not apply to the mode are left out.
Json TeamA::BuildResultMap() {
    FightStatusDataMgr* status = FightStatusDataMgr::inst();
    LocalUserProfile& choice = *LocalUserProfile::inst();
    const GameMode mode = choice.GameMode;
    const BattleResult result = status->BattleResult();
    FightTimeMgr* clock = FightTimeMgr::Inst();
    // Whole seconds, halves away from zero.
    const double seconds = std::round(static_cast<double>(clock ? clock->TotalFightTime() : 0));

    Json map = Json::object();
    map["uKills"] = Text(status->uKills);
    map["uLost"] = Text(status->uLost);
    // A fight of 89.5 s rounds to 90 and is written as "90", without decimals. With no clock the
    // value is "0".
    map["gameTime"] = Text(static_cast<long long>(seconds));
    map["gameMode"] = ModeName(mode);
    map["levID"] = choice.LevID;
    if (choice.GetConfPropCount() > 0) {
        std::string props;
        // The comma goes before every code but the first, so "P1" and "P2" give "P1,P2". Without
        // props the key is absent, not empty.
        for (const auto& code : choice.ConfPropList()) props += (props.empty() ? "" : ",") + code;
        map["usedProps"] = props;
    }
    switch (mode) {
        case GameMode::Train:
            map["stage"] = "0";
            // This call acts on the user's profile, so building the map is not a pure read in
            // Train mode.
            choice.ConfArmyList({"E1"});
            break;
        case GameMode::Normal:
            map["rst"] = Rst(result);
            map["tMask"] = Text(LevelRecordMgr::IdxsToMask(status->NormalCompletedSubtask()));
            break;
        case GameMode::Online:
            // Only a win carries "intel"; for other results the key is missing.
            if (result == BattleResult::Win) map["intel"] = Text(status->RewardIntel);
            map["rst"] = Rst(result);
            map["eMedal"] = Text(choice.GetRobotDetailInfo().medal);
            map["medal"] = Text(status->RewardMedal);
            break;
        case GameMode::Zombie:
            map["wave"] = Text(status->MaxWave);
            break;
        case GameMode::Dare:
            map["isVic"] = result == BattleResult::Win ? "1" : "0";
            map["stage"] = Text(choice.FightDareStage);
            break;
        default:
            break;
    }
    map["gold"] = Text(status->RewardGold);
    return map;
}

void TeamA::PostGameResult() {
    SKIRMISH_PATCHABLE(TeamA, PostGameResult);
    // The map is built here, before the task waits, so later changes to the status or the profile
    // do not reach the post.
    StartTask(RequestDelay(BuildResultMap()), "RequestDelay");
}

engine::Task TeamA::RequestDelay(Json map) {
    co_await engine::NextFrame();  // never in the frame the battle ended
    // The result page may outlast the team, so the callback holds a Ref and sends nothing once the
    // team is gone. It is mutable because it moves the captured map out, which leaves it good for
    // one call only.
    BattleScreen::WhenFinishPageCompleted([self = engine::Ref<TeamA>(this), map = std::move(map)]() mutable {
        if (TeamA* team = self.get()) team->DoRequest(std::move(map));
    });
}

void TeamA::DoRequest(Json map) {
    SKIRMISH_PATCHABLE(TeamA, DoRequest, map);
    // Stamped at sending rather than at battle end, and rounded down: 1000.9 becomes "1000".
    map["srvTm"] = Text(static_cast<long long>(std::floor(TimeManager::inst()->ServerTime())));
    InsertBeforeRequest(map);
    // Writes compact JSON. With the replace handler, invalid UTF-8 in a string becomes the
    // replacement character; the default handler would throw here.
    RequestFightResult(map.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void TeamA::InsertBeforeRequest(Json map) {
    SKIRMISH_PATCHABLE(TeamA, InsertBeforeRequest, map);
}

void TeamA::RequestFightResult(const std::string& requestJson) {
    SKIRMISH_PATCHABLE(TeamA, RequestFightResult, requestJson);
    auto config = GameConfigManager::Config();
    if (!config || !IsSignKey(config->resultSignKey)) {
        MyDebug::Debug::LogError(
            "PostResultSig: the settings hold no valid result signing key; the result is not posted");
        return;
    }
    // The digest covers the exact text followed by the key, and that same text is sent beside it.
    // Serialising the map again for the request could change the bytes, and the digest would no
    // longer match.
    const std::string signature = EncryptionUtils::Md5Sum(requestJson + config->resultSignKey);
    RequestFront::RequestWithoutMask("PostResultSig", Json::array({requestJson, signature}));
}

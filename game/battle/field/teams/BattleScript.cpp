#include "game/battle/field/teams/BattleScript.h"
#include "game/battle/units/common/BaseBodyMaker.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "engine/script/ScriptMath.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/state/BattlefieldPowerMgr.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/battle/units/super/SuperWeaponMaker.h"
#include "game/core/base/Json.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/tables/PvpRobotDataMgr.h"
#include "game/data/tables/units/UnitInfoMgr.h"

namespace {

std::optional<GameMode> ModeNamed(const std::string& name) {
    static const std::pair<const char*, GameMode> modes[] = {{"Train", GameMode::Train},
                                                             {"Normal", GameMode::Normal},
                                                             {"Online", GameMode::Online},
                                                             {"Zombie", GameMode::Zombie},
                                                             {"Dare", GameMode::Dare}};
    for (const auto& [n, m] : modes)
        if (name == n) return m;
    return std::nullopt;
}

const char* ResultName(BattleResult r) {
    switch (r) {
        case BattleResult::Win:
            return "Win";
        case BattleResult::Lose:
            return "Lose";
        case BattleResult::Planish:
            return "Planish";
        case BattleResult::Timeout:
            return "Timeout";
    }
    return "";
}

engine::Vector3 DropPoint(std::optional<double> x) {
    return {x ? static_cast<float>(*x) : 0.0f, 0, 0};
}

TeamA& RunningTeamA() {
    TeamA* team = TeamA::Inst();
    if (!team) throw std::runtime_error("no battle is running (no TeamA in the scene)");
    return *team;
}

std::string_view ItemTypeName(ITEM_TYPE type) {
    for (const auto& [name, t] : KV::EnumMembers<ITEM_TYPE>::members)
        if (t == type) return name;
    return "";
}

}  // namespace

void BattleScript::Register(engine::LuaHost& host) {
    // Returns the scene of the chosen battle.
    host.RegisterFunction("LocalUserProfile.ChooseGame",
                          [](const std::string& mode, const std::string& levID) {
                              const std::optional<GameMode> m = ModeNamed(mode);
                              if (!m) throw std::runtime_error("no game mode named '" + mode + "'");
                              LocalUserProfile& profile = *LocalUserProfile::inst();
                              profile.ChooseGame(*m, levID);
                              if (profile.BattleScene.empty())
                                  throw std::runtime_error("level '" + levID + "' has no battle scene");
                              return profile.BattleScene;
                          });
    // The robot list's choice: the first robot drawn for the player's medals becomes the opponent of
    // an online battle on its AI level. Returns the robot and the battle's scene.
    host.RegisterFunction("LocalUserProfile.ChooseRobot", [] {
        const std::vector<RobotDetailInfo> robots =
            PvpRobotDataMgr::Inst().MatchRandomRobot(UserProfile::inst().Medal());
        if (robots.empty()) throw std::runtime_error("no robot for the player's medals");
        const RobotDetailInfo& robot = robots.front();
        LocalUserProfile& profile = *LocalUserProfile::inst();
        profile.ChooseGame(GameMode::Online, robot.aiLevID);
        profile.SetRobotDetailInfo(robot);
        return Json{{"level", robot.level},
                    {"name", robot.robotName},
                    {"medal", robot.medal},
                    {"aiLevID", robot.aiLevID},
                    {"scene", profile.BattleScene}};
    });
    // Test runs only: the profile a sign-in would import, at the least experience of a level (a run
    // without a sign-in has a profile of level 0, which has nothing unlocked). Returns the level.
    host.RegisterFunction("LocalUserProfile.SetPlayerLevel", [](int level) {
        const ExpDataMgr& table = ExpDataMgr::Inst();
        if (level < 1 || level > table.MaxLevel())
            throw std::runtime_error("no player level " + std::to_string(level));
        UserProfile::inst().Exp(table.GetMinExp(level));
        return UserProfile::inst().Level();
    });
    // The chosen battle's scene comes at the start of the next frame.
    host.RegisterFunction("battle.LoadScene", [] {
        const std::string scene = LocalUserProfile::inst()->BattleScene;
        engine::World* world = engine::World::TryCurrent();
        if (scene.empty()) throw std::runtime_error("no battle chosen");
        if (!world || !world->LoadScene(scene))
            throw std::runtime_error("the battle scene '" + scene + "' cannot be loaded");
    });
    // A player unit at its born place, as the HUD deploys it; a drop carrier flies to the x given
    // (0 without one).
    host.RegisterFunction("TeamA.AddMember",
                          [](const std::string& unitCode, int level, std::optional<double> dropX) {
                              TeamA& team = RunningTeamA();
                              if (team.isGameOver) throw std::runtime_error("the battle is over");
                              team.AddMember(unitCode, nullptr, "Menu", level,
                                             team.GetDefaultInitPosition(unitCode), DropPoint(dropX));
                          });
    // An opposing unit at its side's born place, as the enemy's waves field it.
    host.RegisterFunction("TeamB.AddMember",
                          [](const std::string& unitCode, int level, std::optional<double> dropX) {
                              if (RunningTeamA().isGameOver) throw std::runtime_error("the battle is over");
                              TeamB* team = TeamB::Inst();
                              if (!team) throw std::runtime_error("no opposing side in the scene");
                              team->AddMember(unitCode, nullptr, "Menu", level,
                                              team->GetDefaultInitPosition(unitCode), DropPoint(dropX));
                          });
    // Test runs only: the main camera's rig to x, for a picture of the fighting (the battle camera
    // that follows the front belongs to the battle screen).
    host.RegisterFunction("battle.LookAt", [](double x) {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) throw std::runtime_error("no main camera");
        engine::Transform* rig = cam->transform()->root();
        const engine::Vector3 p = rig->position();
        rig->position({static_cast<float>(x), p.y, p.z});
    });
    // A fort of a side (1 the player's, -1 the enemy's) on the building grid at x, as the HUD or the
    // enemy's fort waves build one.
    host.RegisterFunction("battle.BuildFort", [](const std::string& code, int side, float x) {
        if (RunningTeamA().isGameOver) throw std::runtime_error("the battle is over");
        if (side != 1 && side != -1) throw std::runtime_error("a side is 1 or -1");
        if (!BaseBodyMaker::inst().CreateFortUnit(code, side == 1 ? "Menu" : "AI", 1, side, x))
            throw std::runtime_error("no fort '" + code + "'");
    });
    // A super weapon of the player's side fired at a point, as the HUD drops one.
    host.RegisterFunction("battle.FireSuperWeapon", [](const std::string& code, int level, float x, float y) {
        if (RunningTeamA().isGameOver) throw std::runtime_error("the battle is over");
        SuperWeaponMaker::MakeSuperWeaponByName(code, level, 1, {x, y, 0});
    });
    host.RegisterFunction("battle.Status", [] {
        RunningTeamA();
        FightStatusDataMgr* status = FightStatusDataMgr::inst();
        FightTimeMgr* clock = FightTimeMgr::Inst();
        return Json{{"over", status->IsFinished()},    {"result", ResultName(status->BattleResult())},
                    {"time", clock->TotalFightTime()}, {"limit", clock->LimitTime()},
                    {"kills", status->uKills},         {"losses", status->uLost}};
    });
    // The player's deploy energy, as the HUD's bar shows it.
    host.RegisterFunction("battle.Energy", [] {
        RunningTeamA();
        return BattlefieldPowerMgr::inst()->CurrentPower();
    });
    host.RegisterFunction("battle.EnergyCap", [] {
        RunningTeamA();
        return BattlefieldPowerMgr::inst()->CurrentLevelMaxPower();
    });
    // A deploy's price, paid as a build item pays it before it makes the unit; refused when the
    // energy does not cover it.
    host.RegisterFunction("battle.SpendEnergy", [](int cost) {
        if (RunningTeamA().isGameOver) throw std::runtime_error("the battle is over");
        if (cost < 0) throw std::runtime_error("a price is 0 or more, got " + std::to_string(cost));
        BattlefieldPowerMgr& energy = *BattlefieldPowerMgr::inst();
        if (energy.CurrentPower() < static_cast<float>(cost))
            throw std::runtime_error("the energy " + std::to_string(energy.CurrentPower()) +
                                     " does not cover " + std::to_string(cost));
        energy.AddPower(static_cast<float>(-cost));
    });
    // What the player's build items would offer: the units unlocked at the profile's level (army
    // first, then weapons, each in list order) with the player's level of each, its energy cost and
    // its build item type.
    host.RegisterFunction("battle.Unlocked", [] {
        UnitRecordMgr& records = UnitRecordMgr::inst();
        Json units = Json::array();
        for (bool weapons : {false, true})
            for (const std::string& code :
                 weapons ? records.GetAllUnlockWeapon(-1) : records.GetAllUnlockArmy(-1))
                units.push_back({{"code", code},
                                 {"level", records.GetUnitLevel(code)},
                                 {"cost", UnitInfoMgr::Inst().GetTrainCost(code)},
                                 {"type", ItemTypeName(UnitInfoMgr::GetUnitItemType(code))}});
        return units;
    });
    // The JSON the result post carries once the result page completes (without the server time).
    host.RegisterFunction("battle.ResultPost", [] {
        RunningTeamA();
        return TeamA::BuildResultMap().dump(-1, ' ', false, Json::error_handler_t::replace);
    });
}

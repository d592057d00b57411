/*
 * Packs Lua sources as table entries, loads them through the script manager and checks the results
 * from C++ and from Lua globals. The main script runs first, its formulas are bound, and then the
 * hotfix matching the configured platform and version runs. Signed diagnostic scripts and timed
 * callbacks use the same Lua state. That state outlives a single World, so the fixture resets it
 * around each test, and settings must be in place before scripts load or signatures are checked.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "engine/script/LuaHost.h"
#include "game/data/script/LuaEnvManager.h"
#include "game/data/script/LuaScriptMgr.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"
#include "tests/support/ScriptSigningKeys.h"

namespace {

// The arithmetic gives each argument its own weight, so swapped or lost arguments change the
// result.
constexpr const char* kFormulas = R"(
function LuaTest() luaTestRuns = (luaTestRuns or 0) + 1 end
function CalcRandomDailyGold(seed, level) return seed * 10 + level end
function CalcOnlieModeReward(result, mine, theirs)
    return { rewardGold = result * 100 + mine, rewardMedal = theirs - mine }
end
)";

class ScriptLayer : public tables_test::TablesTest {
protected:
    // The Lua state is reset before anything loads, so globals of an earlier test cannot leak in.
    // The settings list three platforms, and `currentPlatform` picks the one with version 2.3,
    // from which the hotfix name is built.
    void SetUp() override {
        TablesTest::SetUp();
        engine::LuaHost::Reset();
        const auto settings = dir_ / "ScriptConfig.json";
        std::ofstream(settings)
            << R"({"assetPrivateKey": "testKey8", "assetEncrypt": false, "luaDebugKey": ")"
            << script_keys::kPublic << R"(", "currentPlatform": "GooglePlay",
            "platformConfigs": [{"platform": "Official"}, {"platform": "AppStore"},
                                {"platform": "GooglePlay", "version": "2.3"}]})";
        GameConfigManager::AssetPath(settings.string());
    }
    void TearDown() override {
        TablesTest::TearDown();
        engine::LuaHost::Reset();
    }
    const LuaFuncMgr& Formulas(const tables_test::Tables& tables) {
        Package(tables);  // reloads every table manager, the script manager last
        return *LuaScriptMgr::Inst().FuncMgr();
    }
    // Reads a Lua global as text by copying it to `probe_` and calling a small Lua helper, so an
    // unset global comes back as "nil" instead of failing. The helper is defined on first use in
    // each Lua state, since a reset removes it.
    static std::string GlobalText(const char* name) {
        auto f = engine::LuaHost::Instance().Global<std::string()>("textOf_");
        if (!f) engine::LuaHost::Instance().Run("function textOf_() return tostring(probe_) end", "t");
        engine::LuaHost::Instance().Run(std::string("probe_ = ") + name, "t");
        return engine::LuaHost::Instance().Global<std::string()>("textOf_")();
    }
};

TEST_F(ScriptLayer, TheMainScriptsFormulasAreTyped) {
    const LuaFuncMgr& f = Formulas({{"luaScript_main.lua", kFormulas}});
    // 3 * 10 + 2 = 32; below, 1 * 100 + 40 = 140 and 65 - 40 = 25.
    EXPECT_EQ(f.CalcRandomDailyGold(3, 2), 32);
    const LuaFuncMgr::Reward r = f.CalcOnlieModeReward(1, 40, 65);
    EXPECT_EQ(r.rewardGold, 140);
    EXPECT_EQ(r.rewardMedal, 25);
    f.LuaTest();
    EXPECT_EQ(GlobalText("luaTestRuns"), "1");
    EXPECT_TRUE(TakeErrors().empty());
}

// A formula the package lacks, or one that fails, costs nothing and says so each time it is asked.
TEST_F(ScriptLayer, AMissingOrFailingFormulaLogsAnErrorAndAnswersNeutrally) {
    // In the last package the reward function does return a table, but its gold is text and its
    // medal is absent; both read as 0.
    const std::vector<std::pair<const char*, std::string>> packages = {
        {"absent", "x = 1"},
        {"not a function", "CalcRandomDailyGold = 5 CalcOnlieModeReward = {} LuaTest = 'no'"},
        {"failing",
         "function CalcRandomDailyGold() error('no gold') end\n"
         "function CalcOnlieModeReward() return { rewardGold = 'many' } end\n"
         "function LuaTest() error('no test') end"},
    };
    for (const auto& [what, script] : packages) {
        SCOPED_TRACE(what);
        const LuaFuncMgr& f = Formulas({{"luaScript_main.lua", script}});
        // Drops what loading may have logged, so the count of 3 below is one error for each of the
        // three calls.
        TakeErrors();
        EXPECT_EQ(f.CalcRandomDailyGold(3, 2), 0);
        const LuaFuncMgr::Reward r = f.CalcOnlieModeReward(0, 10, 20);
        EXPECT_EQ(r.rewardGold, 0);
        EXPECT_EQ(r.rewardMedal, 0);
        f.LuaTest();
        EXPECT_EQ(TakeErrors().size(), 3u);
        // Otherwise this package's globals would still be there for the next one.
        engine::LuaHost::Reset();
    }
}

TEST_F(ScriptLayer, APackageWithoutMainScriptSaysSo) {
    const LuaFuncMgr& f = Formulas({{"other", "{}"}});
    // Callers can ask whether the formula exists before calling it, which avoids the error a
    // missing one logs.
    EXPECT_FALSE(f.HasCalcOnlieModeReward());
    EXPECT_EQ(Logged(engine::LogKind::Error, "no luaScript_main"), 1);
}

// The hotfix of the running platform and version runs after the formulas are bound, so a formula
// it redefines counts from the next load on; a package without it runs the main script only.
TEST_F(ScriptLayer, TheHotfixOfThisBuildRunsAfterTheFormulasAreBound) {
    // The dot of version "2.3" becomes an underscore.
    EXPECT_EQ(LuaScriptMgr::HotfixEntryName(), "luaScript_hotfix_GooglePlay_2_3");
    // The entry for 2_4 checks that the version must match exactly, not just the platform.
    const tables_test::Tables withHotfix = {
        {"luaScript_main.lua", std::string(kFormulas) + "\nloads = (loads or 0) + 1"},
        {"luaScript_hotfix_GooglePlay_2_3.lua",
         "function CalcRandomDailyGold() return 7 end hotfixed = true"},
        {"luaScript_hotfix_GooglePlay_2_4.lua", "wrongHotfix = true"},
    };
    const LuaFuncMgr& f = Formulas(withHotfix);
    EXPECT_EQ(GlobalText("hotfixed"), "true");
    EXPECT_EQ(GlobalText("wrongHotfix"), "nil");
    EXPECT_EQ(f.CalcRandomDailyGold(3, 2), 32) << "bound before the hotfix ran";
    engine::LuaHost::Instance().Run("function CalcRandomDailyGold() return 7 end", "t");
    // The reload runs the main script before binding. That defines the formula anew and overwrites
    // the 7 set by hand, so the answer is 32 again.
    LuaScriptMgr::ManualReload();
    EXPECT_EQ(LuaScriptMgr::Inst().FuncMgr()->CalcRandomDailyGold(3, 2), 32) << "the main script ran again";
}

TEST_F(ScriptLayer, APackageWithoutTheHotfixRunsTheMainScriptOnly) {
    // The version matches here, but the platform is Official while the settings run GooglePlay.
    Formulas(
        {{"luaScript_main.lua", "mainRan = true"}, {"luaScript_hotfix_Official_2_3.lua", "hotfixed = true"}});
    EXPECT_EQ(GlobalText("mainRan"), "true");
    EXPECT_EQ(GlobalText("hotfixed"), "nil");
}

TEST_F(ScriptLayer, ScriptsRequireModulesFromThePackage) {
    // The name 'helper' finds the entry "helper.lua", and require hands back the table that script
    // returns.
    Formulas({{"luaScript_main.lua", "local m = require('helper') required = m.value"},
              {"helper.lua", "return { value = 41 + 1 }"}});
    EXPECT_EQ(GlobalText("required"), "42");
}

// Only the publisher's private key makes a diagnostic script the game runs.
TEST_F(ScriptLayer, DiagnosticScriptsRunOnlyWithAValidSignature) {
    const std::string script = "diag = (diag or 0) + 1";
    // A signed script is "--sig:", 128 signature characters, a line break at index 134, then the
    // source. The "no line break" case below replaces exactly that one character.
    const std::string good = LuaScriptMgr::Sign(script, script_keys::kPrivate);
    std::string badSignature = good;
    // Index 10 lies inside the signature, past the six characters of "--sig:"; swapping to 'a' or
    // 'b' guarantees a real change.
    badSignature[10] = badSignature[10] == 'a' ? 'b' : 'a';
    std::string badScript = good;
    // Turns the final 1 into 2. The source is still valid Lua, so the refusal comes from the
    // signature.
    badScript.back() = '2';
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"unsigned", script},
        {"other key", LuaScriptMgr::Sign(script, script_keys::kOtherPrivate)},
        {"changed signature", badSignature},
        {"changed script", badScript},
        {"no line break", good.substr(0, 134) + " " + good.substr(135)},
        {"short signature", "--sig:abcd\n" + script},
    };
    auto& mgr = LuaScriptMgr::Inst();
    for (const auto& [what, text] : refused) EXPECT_FALSE(mgr.DoSignedString(text)) << what;
    // No refused text ran even in part, or the counter would exist.
    EXPECT_EQ(GlobalText("diag"), "nil");
    EXPECT_TRUE(mgr.DoSignedString(good));
    EXPECT_EQ(GlobalText("diag"), "1");
    // A malformed private key throws, while a public key of the wrong length makes Verify answer
    // false.
    EXPECT_THROW(LuaScriptMgr::Sign(script, "not a key"), std::invalid_argument);
    EXPECT_FALSE(LuaScriptMgr::Verify(good, "c63d"));
}

// A script waits on the component (game time) and is called back; the first component made is the
// registered one, and the wait ends with it.
TEST_F(ScriptLayer, ScriptsWaitOnTheEnvironmentAndAreCalledBack) {
    auto* env = world_->CreateObject("env")->AddComponent<LuaEnvManager>();
    world_->CreateObject("second")->AddComponent<LuaEnvManager>();
    ASSERT_EQ(LuaEnvManager::Instance(), env);
    auto& host = LuaEnvManager::LuaEnvInst();
    // Puts the waiting function within reach of scripts, so it must come before the first Run that
    // uses it.
    LuaEnvManager::RegisterScriptFunctions(host);
    host.Run(
        "LuaEnvManager.YieldAndCallback(0.5, function() waited = (waited or 0) + 1 end)\n"
        "LuaEnvManager.YieldAndCallback(nil, function() nextFrame = true end)",
        "t");
    // A nil delay means the next frame, so one frame is enough for it, while the 0.5 s wait has
    // only had 0.1 s. Six more frames bring it to 0.7 s, and the counter shows a single call.
    world_->Frame(0.1);
    EXPECT_EQ(GlobalText("nextFrame"), "true");
    EXPECT_EQ(GlobalText("waited"), "nil");
    for (int i = 0; i < 6; ++i) world_->Frame(0.1);
    EXPECT_EQ(GlobalText("waited"), "1");

    host.Run("LuaEnvManager.YieldAndCallback(1, function() late = true end)", "t");
    // Destroying the registered component empties Instance although the second one still lives.
    // The 1 s wait is never finished, even after 1.2 s of frames.
    engine::World::DestroyImmediate(env->gameObject());
    EXPECT_EQ(LuaEnvManager::Instance(), nullptr);
    for (int i = 0; i < 12; ++i) world_->Frame(0.1);
    EXPECT_EQ(GlobalText("late"), "nil");
}

TEST_F(ScriptLayer, WithoutAPublicKeyNoDiagnosticScriptRuns) {
    // The script below is correctly signed; without `luaDebugKey` in the settings it is refused
    // all the same.
    const auto settings = dir_ / "NoKey.json";
    std::ofstream(settings)
        << R"({"assetPrivateKey": "testKey8", "platformConfigs": [{"platform": "Official"}]})";
    GameConfigManager::AssetPath(settings.string());
    EXPECT_FALSE(LuaScriptMgr::Inst().DoSignedString(LuaScriptMgr::Sign("diag = 1", script_keys::kPrivate)));
    EXPECT_EQ(GlobalText("diag"), "nil");
}

}  // namespace

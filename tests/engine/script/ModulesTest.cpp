/*
 * Checks where require gets a module from: package.preload, then a loader callback, and not the
 * disk. The fixture serves modules from an in-memory map, counts the requests per name, and plants
 * a decoy file that package.path points to. Require returns either the module's `where` or the
 * error text, so success and failure are both compared as strings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/script/LuaHost.h"

namespace {

using engine::LuaHost;
using engine::ScriptError;

class ModulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        LuaHost::Reset();
        dir_ = std::filesystem::temp_directory_path() /
               ("skirmish-modules-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a script runs. Its `where` differs from the map's entry of the same name, which shows
        // which source was used.
        std::ofstream(dir_ / "ondisk.lua") << "return { where = 'disk' }";
        host().Run("package.path = '" + (dir_ / "?.lua").string() + "'", "setup");
        // Returning nullopt reports the module as not found, while an exception becomes the error
        // of the require call. The callback captures the fixture, whose TearDown closes the
        // interpreter while these members still exist.
        host().SetModuleLoader([this](const std::string& name) -> std::optional<std::string> {
            ++asked_[name];
            if (name == "throws") throw std::runtime_error("package unreadable");
            auto it = modules_.find(name);
            if (it == modules_.end()) return std::nullopt;
            return it->second;
        });
    }
    void TearDown() override {
        LuaHost::Destroy();
        std::filesystem::remove_all(dir_);
    }
    static LuaHost& host() { return LuaHost::Instance(); }
    // Leaves the outcome in a script global and reads it back through a small getter, since Global
    // fetches functions. The name is pasted into the script unescaped, so it must not contain a
    // quote.
    std::string Require(const std::string& name) {
        host().Run("local ok, m = pcall(require, '" + name +
                       "')\n"
                       "result = ok and tostring(m.where) or m",
                   "chunk");
        host().Run("function Result() return result end", "chunk");
        return host().Global<std::string()>("Result")();
    }

    std::filesystem::path dir_;
    std::map<std::string, std::string> modules_ = {
        {"util", "local M = { where = 'package' }\nfunction M.twice(x) return x * 2 end\nreturn M"},
        {"ondisk", "return { where = 'package wins' }"},
        {"bom", "\xEF\xBB\xBFreturn { where = 'bom' }"},
        {"broken", "local x = 1\nlocal = 2"},
        {"raises", "local t = {}\n\nreturn t.a.b"},
        {"nested", "return { where = require('util').where .. '+nested' }"},
    };
    std::map<std::string, int> asked_;
};

TEST_F(ModulesTest, RequireGoesThroughPreloadAndTheLoaderOnly) {
    struct Case {
        const char* module;
        const char* result;  // the module's `where`, or a fragment of the error
    };
    const Case cases[] = {
        {"util", "package"},
        {"ondisk", "package wins"},
        {"bom", "bom"},
        {"nested", "package+nested"},
    };
    for (const Case& c : cases) EXPECT_EQ(Require(c.module), c.result) << c.module;
    // util was required twice, once directly and once from "nested"; the second time it came from
    // package.loaded.
    EXPECT_EQ(asked_["util"], 1) << "a loaded module is not asked for again";

    // Scripts come from outside: the module on disk, where package.path points, is never read.
    modules_.erase("ondisk");
    // Without this, require would return the table cached by the loop above and search nowhere.
    host().Run("package.loaded.ondisk = nil", "chunk");
    EXPECT_EQ(Require("ondisk"),
              "module 'ondisk' not found:\n\tno field package.preload['ondisk']\n\tno module 'ondisk' from "
              "the module loader");
    // The failed require cached nothing, so the next one searches again and finds this function.
    host().Run("package.preload.ondisk = function() return { where = 'preload' } end", "chunk");
    EXPECT_EQ(Require("ondisk"), "preload");
}

TEST_F(ModulesTest, FailedRequiresAreScriptErrors) {
    struct Case {
        const char* module;
        const char* fragment;
    };
    // "ghost" is listed twice to check two fragments of the same message.
    const Case cases[] = {
        {"ghost", "no module 'ghost' from the module loader"},
        {"ghost", "no field package.preload['ghost']"},
        {"broken", "error loading module 'broken':\n\tbroken:2: <name> expected near '='"},
        {"raises", "raises:3: attempt to index a nil value"},
        {"throws", "package unreadable"},
    };
    for (const Case& c : cases) {
        std::string result = Require(c.module);
        EXPECT_NE(result.find(c.fragment), std::string::npos) << c.module << ": " << result;
    }
    // None of the cases above loaded util, so this require has to search. Having no loader gives
    // the same message as a loader that does not know the name.
    host().SetModuleLoader(nullptr);
    EXPECT_NE(Require("util").find("no module 'util' from the module loader"), std::string::npos);
}

}  // namespace

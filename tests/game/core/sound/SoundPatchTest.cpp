/*
 * Runs Lua patches in place of native sound and resource methods and checks that vectors, engine
 * objects, paths and callbacks cross the script boundary in both directions. Each test gets the
 * script host reset on top of the content fixture, installs its patches with Run and then calls
 * the C++ methods as the game would.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/resources/Resource.h"
#include "engine/script/LuaHost.h"
#include "game/core/pools/ResourcePool.h"
#include "game/core/sound/AudioSourceExtensions.h"
#include "game/core/sound/So.h"
#include "tests/game/core/support/ContentFixture.h"

namespace {

// Patched methods whose arguments or results are engine objects: what crosses the script
// boundary and what comes back.
class SoundPatch : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        engine::LuaHost::Reset();
    }
    void TearDown() override {
        // The host goes before the base fixture, in the reverse order of SetUp.
        engine::LuaHost::Destroy();
        ContentFixture::TearDown();
    }
    static void Run(const std::string& code) { engine::LuaHost::Instance().Run(code, "test"); }
};

TEST_F(SoundPatch, PatchesSeePositionsPathsAndActions) {
    WriteResource("Texts/Real.txt", "real");
    WriteResource("Texts/Other.txt", "other");
    // The pool's method is called on an instance, so its patch takes self first; the two others
    // are static and get only their arguments.
    Run(R"(
        patch.set("So", "CalcSoundValumeScale", function(pos) return pos.x / 1000 end)
        patch.set("ResourcePool", "LoadResource", function(self, path) return "Texts/Other" end)
        patch.set("AudioSourceExtensions", "fadeOut", function(source, duration, onComplete)
            if source ~= nil and duration == 2 then onComplete:Invoke() end
        end)
    )");
    EXPECT_FLOAT_EQ(So::CalcSoundValumeScale({250, 0, 0}), 0.25f);

    auto loaded = ResourcePool::inst()->LoadResource("Texts/Real");
    ASSERT_NE(loaded, nullptr);
    // The patch returns a path string, and the caller gets the resource at that path instead of
    // the one it asked for.
    EXPECT_EQ(loaded->path(), "Texts/Other");

    auto* source = world->CreateObject("source")->AddComponent<engine::AudioSource>();
    int done = 0;
    engine::Task task = AudioSourceExtensions::fadeOut(source, 2, [&] { ++done; });
    EXPECT_EQ(done, 1);  // the script's work is done inside the call
    // The patch returns nothing, so there is no task left to start.
    EXPECT_FALSE(task.valid());

    Run(R"(patch.clear("So", "CalcSoundValumeScale"))");
    // With the patch cleared, the native method answers again: 1.0 instead of 250 / 1000.
    EXPECT_FLOAT_EQ(So::CalcSoundValumeScale({250, 0, 0}), 1.0f);
}

}  // namespace

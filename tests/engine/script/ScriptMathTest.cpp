/*
 * Calls small Lua functions through typed LuaHost::Global handles and checks how vectors and
 * optional integers convert on the way in and out.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/script/LuaHost.h"

namespace engine {
namespace {

class ScriptMathTest : public ::testing::Test {
protected:
    void TearDown() override { LuaHost::Destroy(); }
};

TEST_F(ScriptMathTest, VectorsAndOptionalsCrossTheBoundary) {
    auto& host = LuaHost::Instance();
    host.Run(
        "function scale(v, k) return {x = v.x * k, y = v.y * k, z = v.z * k} end\n"
        "function maybe(n) if n > 0 then return n end return nil end\n"
        "function flat(v) return {x = v.x} end",
        "math");
    // The vector reaches Lua as a table with x, y and z, and the returned table is read back by
    // the same names.
    Vector3 r = host.Global<Vector3(Vector3, float)>("scale")(Vector3(1, 2, 3), 2.0f);
    EXPECT_EQ(r, Vector3(2, 4, 6));
    auto maybe = host.Global<std::optional<int>(int)>("maybe");
    EXPECT_EQ(maybe(3), std::optional<int>(3));
    // The script's nil must arrive as an empty optional, not as 0.
    EXPECT_EQ(maybe(0), std::nullopt);
    // A record with a missing field is an error, not a silent zero.
    EXPECT_THROW(host.Global<Vector2(Vector2)>("flat")(Vector2(1, 1)), ScriptError);
}

}  // namespace
}  // namespace engine

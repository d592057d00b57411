#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "game/core/base/Json.h"

namespace engine {
class Transform;
}

// Range and visibility tests along the battlefield's x axis (y and z are ignored unless said),
// angle tests for turning guns, and small shared helpers.
class Util {
public:
    // The main camera's view width in world units and its x, as it stands now (the battle camera
    // moves it); without a main camera the view is 1920 wide and stands at x = 0.
    static float MainCameraViewWidth();
    static float MainCameraX();

    // |camera x - pos.x| <= half the view width + 150.
    static bool IsVisiableInMainCamera(engine::Vector3 pos);
    // The same without the 150 margin.
    static bool IsExactVisiableInMainCamera(engine::Vector3 pos);
    // -1 left of the visible band (with margin), 1 right of it, 0 inside.
    static int WhereThePos(engine::Vector3 pos);
    // True when the two are OUT of range of each other: |dx| > range.
    static bool IsVisiable(engine::Vector3 pos1, engine::Vector3 pos2, float range);
    // |dx| < 1.2 * range.
    static bool IsInAttackRange(engine::Vector3 pos1, engine::Vector3 pos2, float range);
    // |dx| <= 1.
    static bool IsNearPos(engine::Vector3 pos1, engine::Vector3 pos2);
    // Distance below 40.
    static bool IsNearPos(engine::Vector2 pos1, engine::Vector2 pos2);
    // Within 5 degrees of 0 (on either side of the circle).
    static bool IsSmallAngle(float an);
    static bool IsNeedToRotateSmooth(float eulerAngleZ, float worldAngleZ);
    // Gun elevation in degrees towards the target, at most 30; 0 when the target is behind.
    static float CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir);
    // Local x to 0.
    static void Center(engine::Transform* trans);
    // Writes every active object under topTrans (itself included) back to its own local position.
    static void ResetUI(engine::Transform* topTrans);
    // The gun fire time (0.375 s) times the time scale.
    static float GetGunFireInterval();
    // cntInGroup[j] different names drawn from nameGroups[j], group after group. Throws
    // KV::ArgumentError when a group is missing or a count is negative or larger than its group
    // (drawing different names from too small a group could never end).
    static std::vector<std::string> GetRealNames(const std::vector<std::vector<std::string>>& nameGroups,
                                                 const std::vector<int>& cntInGroup);
    static std::string Md5Sum(std::string_view text);
    // "RGBA(1,0,0)" markup to "[FF0000]...[-]".
    static std::string ConvertOldColor(const std::string& old);
    static Json GetStarInSave(int levelSelect);
    static bool ifGetAllStar() { return false; }
    static bool ifWinAllChallengeLevel() { return false; }
    static int ifGetGoldMedalCnt() { return 0; }
    static int GetAverageLevel() { return 0; }
};

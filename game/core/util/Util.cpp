/*
 * Compares positions, mostly along x, works out gun angles, and does small jobs on transforms,
 * names and colour markup. The camera queries go through BandAround, which looks up the main
 * camera once and returns a signed offset and a half width for the caller to compare. GetRealNames
 * and ConvertOldColor also write to the log as they run.
 */
#include "game/core/util/Util.h"

#include <cmath>
#include <regex>

#include "engine/base/Mathf.h"
#include "engine/base/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/core/base/Errors.h"
#include "game/core/base/MyDebug.h"
#include "game/core/base/NumberParse.h"
#include "game/core/crypto/EncryptionUtils.h"

namespace {

// The same value as BaseData::GUN_FIRE_TIME, which lives in a library above this one.
constexpr float kGunFireTime = 0.375f;

// The main camera's x less pos.x, and half its view width plus `margin`: one camera lookup for both,
// since units ask this every frame.
struct Band {
    // offset is positive when the camera stands at a larger x than the position.
    float offset, half;
};
Band BandAround(engine::Vector3 pos, float margin) {
    const engine::Camera* c = engine::Camera::main();
    const float x = c ? c->transform()->position().x : 0.0f;
    const float width = c ? c->viewWidth() : 1920.0f;
    return {x - pos.x, width / 2.0f + margin};
}

void ResetTree(engine::Transform* t) {
    // An inactive object ends the descent, so nothing below it is written either.
    if (!t->gameObject()->activeInHierarchy()) return;
    t->localPosition(t->localPosition());
    for (engine::Transform* child : t->children()) ResetTree(child);
}

}  // namespace

float Util::MainCameraViewWidth() {
    // With the origin as position and no margin, half is exactly half the view width and offset is
    // the camera's own x.
    return BandAround({}, 0.0f).half * 2.0f;
}

float Util::MainCameraX() {
    return BandAround({}, 0.0f).offset;
}

bool Util::IsVisiableInMainCamera(engine::Vector3 pos) {
    const auto [d, m] = BandAround(pos, 150.0f);
    return -m <= d && d <= m;
}

bool Util::IsExactVisiableInMainCamera(engine::Vector3 pos) {
    const auto [d, m] = BandAround(pos, 0.0f);
    return -m <= d && d <= m;
}

int Util::WhereThePos(engine::Vector3 pos) {
    const auto [d, m] = BandAround(pos, 150.0f);
    // d is camera minus position, so a large d puts the position on the left: camera at 2000,
    // position 0 and width 1920 give 2000 > 1110, hence -1.
    if (d > m) return -1;
    if (d < -m) return 1;
    return 0;
}

bool Util::IsVisiable(engine::Vector3 pos1, engine::Vector3 pos2, float range) {
    return std::fabs(pos1.x - pos2.x) > range;
}

bool Util::IsInAttackRange(engine::Vector3 pos1, engine::Vector3 pos2, float range) {
    // In double: 1.2f * 350 rounds up past 420, which would let exactly 1.2 times the range in.
    return std::fabs(pos1.x - pos2.x) < 1.2 * static_cast<double>(range);
}

bool Util::IsNearPos(engine::Vector3 pos1, engine::Vector3 pos2) {
    return std::fabs(pos1.x - pos2.x) <= 1.0f;
}

bool Util::IsNearPos(engine::Vector2 pos1, engine::Vector2 pos2) {
    // Compares squares, 40 * 40, and so needs no root.
    return (pos1 - pos2).SqrMagnitude() < 1600.0f;
}

bool Util::IsSmallAngle(float an) {
    if (an < 0.0f) return an > -5.0f;
    return an < 5.0f || an > 355.0f;
}

bool Util::IsNeedToRotateSmooth(float eulerAngleZ, float worldAngleZ) {
    // One turn is added to a negative world angle to match an Euler angle in 0..360: -30 becomes
    // 330, so an eulerAngleZ of 327 is within 5 degrees and gives false.
    float w = worldAngleZ < 0.0f ? worldAngleZ + 360.0f : worldAngleZ;
    return std::fabs(eulerAngleZ - w) >= 5.0f;
}

float Util::CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir) {
    float dx = tarPos.x - curPos.x;
    if (static_cast<float>(dir) * dx < 0.0f) return 0.0f;
    // With the target straight above or below, dx is 0, the quotient is infinite and atan gives 90
    // degrees, which the cap turns into 30.
    float angle = std::atan(std::fabs((tarPos.y - curPos.y) / dx)) * engine::Mathf::Rad2Deg;
    if (angle > 30.0f) angle = 30.0f;
    // True when the gun is lower than its target. The sign mirrors with dir: aiming up is positive
    // for 1 and negative for -1.
    bool below = curPos.y < tarPos.y;
    if (dir == -1) return below ? -angle : angle;
    if (dir == 1) return below ? angle : -angle;
    return 0.0f;
}

void Util::Center(engine::Transform* trans) {
    engine::Vector3 p = trans->localPosition();
    trans->localPosition({0.0f, p.y, p.z});
}

void Util::ResetUI(engine::Transform* topTrans) {
    ResetTree(topTrans);
}

float Util::GetGunFireInterval() {
    return kGunFireTime * engine::Time::timeScale();
}

std::vector<std::string> Util::GetRealNames(const std::vector<std::vector<std::string>>& nameGroups,
                                            const std::vector<int>& cntInGroup) {
    std::size_t total = 0;
    for (std::size_t j = 0; j < cntInGroup.size(); ++j) {
        int want = cntInGroup[j];
        // Every group is checked before the first draw, so a bad request throws without drawing at
        // all, and the redraw loop below has a free name left each time.
        if (j >= nameGroups.size() || want < 0 || static_cast<std::size_t>(want) > nameGroups[j].size())
            throw KV::ArgumentError("GetRealNames: group " + std::to_string(j) + " cannot give " +
                                    std::to_string(want) + " different names");
        total += static_cast<std::size_t>(want);
    }
    std::vector<std::string> names;
    names.reserve(total);
    for (std::size_t j = 0; j < cntInGroup.size(); ++j) {
        MyDebug::Debug::Log("i:" + std::to_string(j) + "    ");
        const auto& group = nameGroups[j];
        std::vector<bool> taken(group.size());
        for (int k = 0; k < cntInGroup[j]; ++k) {
            int index;
            // Draws again until an unused index comes up. Names are told apart by index, so one
            // listed twice in its group can be returned twice.
            do index = engine::Random::Range(0, static_cast<int>(group.size()));
            while (taken[index]);
            taken[index] = true;
            names.push_back(group[index]);
        }
    }
    return names;
}

std::string Util::Md5Sum(std::string_view text) {
    return EncryptionUtils::Md5Sum(text);
}

std::string Util::ConvertOldColor(const std::string& old) {
    // Each number is digits with an optional point, without spaces or signs; "RGBA(1, 0, 0)" does
    // not match and is copied through as it stands.
    static const std::regex pattern(R"(RGBA\(((\d)*(\.)?(\d)+(,)?){3,4}\))");
    auto begin = std::sregex_iterator(old.begin(), old.end(), pattern), end = std::sregex_iterator();
    MyDebug::Debug::Log("count=" + std::to_string(std::distance(begin, end)));
    std::string out;
    std::size_t last = 0;
    bool first = true;
    for (auto it = begin; it != end; ++it) {
        const auto& m = *it;
        out.append(old, last, static_cast<std::size_t>(m.position()) - last);
        std::string inner = m.str().substr(5, m.str().size() - 6);  // between "RGBA(" and ")"
        std::string hex;
        std::size_t start = 0;
        // start may equal the size after a trailing comma; the piece is then empty and adds
        // nothing.
        while (start <= inner.size()) {
            std::size_t comma = inner.find(',', start);
            std::string piece =
                inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!piece.empty()) {
                if (auto v = KV::NumberParse::Float(piece); v.ok()) {
                    char buf[16];
                    // Channels are expected in 0..1: 1 gives 255 and "FF", 0 gives "00". The 2 is
                    // a least width, so a value of 2 would give the three digits "1FE".
                    std::snprintf(buf, sizeof buf, "%02X",
                                  static_cast<unsigned>(engine::Mathf::SaturatingToInt(v.value * 255.0f)));
                    hex += buf;
                }
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // Each new colour closes the one before it, and the last is closed after the remaining
        // text: "RGBA(1,0,0)aRGBA(0,1,0)b" becomes "[FF0000]a[-][00FF00]b[-]".
        if (!first) out += "[-]";
        out += "[" + hex + "]";
        first = false;
        last = static_cast<std::size_t>(m.position() + m.length());
    }
    // Without a match, last is still 0 and first still true, so the whole text is returned
    // unchanged.
    out.append(old, last, std::string::npos);
    if (!first) out += "[-]";
    return out;
}

Json Util::GetStarInSave(int) {
    return nullptr;
}

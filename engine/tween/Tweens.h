#pragma once
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {

class SpriteRenderer;
class Transform;

// Making tweens, and finding them by target or id. Transform tweens take the transform's object
// as their target; sprite tweens take the renderer.
class Tweens {
public:
    // Position in world space (Move) or in the parent's space (LocalMove).
    static Tween Move(Transform* t, Vector3 to, float duration, bool snapping = false);
    static Tween MoveX(Transform* t, float to, float duration);
    static Tween MoveY(Transform* t, float to, float duration);
    static Tween LocalMove(Transform* t, Vector3 to, float duration, bool snapping = false);
    static Tween LocalMoveX(Transform* t, float to, float duration);
    static Tween LocalMoveY(Transform* t, float to, float duration);
    // To Euler angles, in world space (Rotate) or in the parent's (LocalRotate), the shortest way
    // round; the end rotation is set exactly (under a mirrored parent the world angle reads back
    // as given).
    static Tween Rotate(Transform* t, Vector3 euler, float duration);
    static Tween LocalRotate(Transform* t, Vector3 euler, float duration);
    static Tween Scale(Transform* t, Vector3 to, float duration);
    // Through a world-space path: a Catmull-Rom curve from where the tween starts through `points`
    // (a first point equal to the start adds nothing), 10 samples a segment, at constant speed
    // along its length. The rotation is left alone.
    static Tween Path(Transform* t, std::vector<Vector3> points, float duration);
    // Shakes the local position around where it starts: `vibrato` moves a second, each turned
    // away from the last by up to `randomness` degrees, `strength` per axis, smaller towards the
    // end when fading out; it ends where it started.
    static Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90, bool snapping = false, bool fadeOut = true);
    // Pushes the local position towards `punch` and swings back and forth round the start,
    // `vibrato` times a second, the backswing `elasticity` (0..1) as far; it ends where it started.
    static Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    // The same swing of the local scale round the scale it starts from, where it also ends.
    static Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    // A float through a getter (read when the tween starts) and a setter.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration);
    // From one value to another, handing each value to `onValue`.
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
    static Tween Tint(SpriteRenderer* r, Color to, float duration);
    // The alpha only; red, green and blue stay what they are.
    static Tween Fade(SpriteRenderer* r, float alpha, float duration);
    static Sequence NewSequence();

    // Ends every tween of the target (not the ones inside sequences); with `complete` each first
    // jumps to its end and calls OnComplete. Returns how many.
    static int Kill(const SceneObject* target, bool complete = false);
    static int Kill(const Transform* target, bool complete = false);
    static int Kill(const Component* target, bool complete = false);
    static int Kill(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const SceneObject* target);
    static bool IsTweening(const Transform* target);
    static bool IsTweening(const Component* target);
    static bool IsTweening(std::string_view id);
    // Running tweens of this World (sequences count once).
    static int ActiveCount();
};

}  // namespace engine

/*
 * Plays a soldier in a short scripted scene, in which one of them, the leader, carries the story
 * for all. Talk opens a bubble and schedules CloseTalk; from there only the leader goes on,
 * through FindDanger to a broadcast that puts every enabled soldier into the fighting pose, and
 * then to a strike on its own position. The leader's fixed waits after CloseTalk add up to 3
 * seconds. The leader must have run Init before the first bubble closes, or the chain stops there.
 */
#include "game/battle/hud/training/TrainSolider.h"

#include <cmath>

#include "engine/gui/UIRoot.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/super/SuperWeaponMaker.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/sound/So.h"
#include "game/ui/pages/GeneralMsgDialog.h"

namespace Hud {

// Talk schedules CloseTalk by its name, so the registered string and the one in Invoke must agree.
SK_REGISTER_NAMED(Hud::TrainSolider, "TrainSolider") {
    t.Field("fightAction", &TrainSolider::fightAction)
        .Field("bubblePos", &TrainSolider::bubblePos)
        .Field("dangerBubble", &TrainSolider::dangerBubble)
        .Message("CloseTalk", &TrainSolider::CloseTalk)
        .Message("FindDanger", &TrainSolider::FindDanger)
        .Message("Die", &TrainSolider::Die);
}

namespace {
constexpr const char* kStrike = "M4";
constexpr int kStrikeLevel = 12;
constexpr float kSpotDangerAfter = 1.5f;
constexpr float kDangerShown = 1;
constexpr float kStrikeAfterPose = 0.5f;

// The size test comes first because the subtraction is unsigned: a tail longer than the string
// would wrap around to a huge offset.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void TrainSolider::Awake() {
    Init();
}

void TrainSolider::Init() {
    SKIRMISH_PATCHABLE(TrainSolider, Init);
    // The leader is chosen by the object's name alone. If several names carry the suffix, the last
    // to wake wins.
    if (EndsWith(gameObject()->name(), LeaderSuffix)) *leader_ = this;
    if (!*mainCamera_) *mainCamera_ = engine::Camera::main();
    // Only direct children are searched, and the first "Body" is taken. Without one selfSprite is
    // not set here, and the pose change is skipped when it is null.
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->name() == "Body") {
            selfSprite = child->gameObject()->GetComponent<engine::SpriteRenderer>();
            break;
        }
}

void TrainSolider::OnEnable() {
    Messenger<>::AddListener(MSG_EnterFightStatus, Callback<>(this, &TrainSolider::OnEnterFightStatus));
}

void TrainSolider::OnDisable() {
    Messenger<>::RemoveListener(MSG_EnterFightStatus, Callback<>(this, &TrainSolider::OnEnterFightStatus));
}

// Places the bubble at bubblePos, or at the soldier itself when none is set, converted to UI space
// if both cameras exist.
void TrainSolider::Talk(float delay) {
    SKIRMISH_PATCHABLE(TrainSolider, Talk, delay);
    engine::Vector3 p = bubblePos ? bubblePos->position() : transform()->position();
    engine::Camera* camera = mainCamera();
    engine::UICamera* ui = engine::UICamera::First();
    if (camera && ui) p = ui->WorldToUI(p, *camera);
    p.z = 0;
    GeneralMsgDialog* bubble =
        GeneralMsgDialog::ShowDialogWithLayout(p, gameObject()->name(), content_, PopMsgDialogDirection::Top,
                                               GeneralMsgDialog::GeneralMsgDialogLayout::Layout2);
    if (So* so = So::und()) so->PlayClipByID(PopupSound, p);
    if (bubble) {
        bubble->SetBlockBackground(true);
        bubble->SetHideWhenTapSelf(false);
    }
    // Scheduled even when no bubble came up, since the leader's part of the scene continues from
    // CloseTalk.
    Invoke("CloseTalk", delay);
}

void TrainSolider::CloseTalk() {
    SKIRMISH_PATCHABLE(TrainSolider, CloseTalk);
    // The others' bubbles stay until the next one replaces them.
    if (Leader() != this) return;
    GeneralMsgDialog::Hide(1);
    const engine::Ref<TrainSolider> self(this);
    engine::Tweens::NewSequence()
        .AppendInterval(kSpotDangerAfter)
        .AppendCallback([self] {
            // The soldier may die during the wait, so the reference is tested before use.
            if (self) self->FindDanger();
        })
        .SetRealTime()
        .SetTarget(this);
}

void TrainSolider::FindDanger() {
    SKIRMISH_PATCHABLE(TrainSolider, FindDanger);
    if (Leader() != this) return;
    if (dangerBubble) dangerBubble->gameObject()->SetActive(true);
    // The later stages are nested so that each starts its wait after the one before: the warning
    // shows for 1 s, all take their pose, and the strike follows 0.5 s later, leaving the pose
    // visible first.
    Invoke("SpotDanger", kDangerShown, [this] {
        if (dangerBubble) dangerBubble->gameObject()->SetActive(false);
        Messenger<>::Broadcast(MSG_EnterFightStatus);
        Invoke("CallStrike", kStrikeAfterPose, [this] {
            SuperWeaponMaker::MakeSuperWeaponByName(kStrike, kStrikeLevel, -1, transform()->position());
        });
    });
}

// Reached through the broadcast, which the leader receives as well. It alone is also turned
// upright.
void TrainSolider::OnEnterFightStatus() {
    SKIRMISH_PATCHABLE(TrainSolider, OnEnterFightStatus);
    if (selfSprite) selfSprite->sprite(fightAction);
    if (Leader() == this) {
        transform()->localRotation(engine::Quaternion::Identity());
        const engine::Vector3 e = transform()->eulerAngles();
        MyDebug::Debug::Log("rotation=(" + std::to_string(e.x) + ", " + std::to_string(e.y) + ", " +
                            std::to_string(e.z) + ")");
    }
}

void TrainSolider::Die() {
    SKIRMISH_PATCHABLE(TrainSolider, Die);
    // Does nothing if this soldier is already destroyed, so a second call brings no second effect
    // or sound.
    if (!engine::Ref<TrainSolider>(this)) return;
    // The position is read and the effect and sound are started before the object is destroyed.
    const engine::Vector3 at = transform()->position();
    ExplosionManager::MakeE_DieEmitterAtPoint(at, transform()->rotation());
    if (So* so = So::und()) so->PlayDieESound(at);
    engine::World::Destroy(gameObject());
}

}  // namespace Hud

/*
 * Animates a hand that taps or drags, using looping sequences on real time. OnBringIn reads the
 * options, ends what an earlier showing left running, resets the sprites and starts one of two
 * loops according to the "action" text. A drag is an outer loop that rebuilds two short sequences
 * and a move tween per cycle, all timed from the cycle's start. A close message stops the loops,
 * lets a move under way finish and hides the page once the hand has faded. Callbacks hold a Ref to
 * the page and test it, because the page may be gone when they fire.
 */
#include "game/ui/hints/HelperPage.h"

#include <cmath>
#include <limits>

#include "engine/base/Text.h"
#include "engine/gui/UISprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "engine/tween/Tweens.h"
#include "game/core/base/Callback.h"
#include "game/core/base/Errors.h"
#include "game/core/events/Messenger.h"

SK_REGISTER(HelperPage) {
    t.Field("Prefix", &HelperPage::Prefix)
        .Field("handSprite", &HelperPage::handSprite)
        .Field("hand", &HelperPage::hand)
        .Field("arrowSprite", &HelperPage::arrowSprite)
        .Field("durationTap", &HelperPage::durationTap)
        .Field("durationMove", &HelperPage::durationMove)
        .Field("tapPos", &HelperPage::tapPos)
        .Field("beginPos", &HelperPage::beginPos)
        .Field("endPos", &HelperPage::endPos)
        .Field("obj", &HelperPage::obj)
        .Field("objVisible", &HelperPage::objVisible)
        .Field("arrowVisible", &HelperPage::arrowVisible);
}

namespace {
constexpr const char* IdFadeOut = "ID_HP_FadeOut";
constexpr const char* IdHandMove = "ID_HandMove";

// A number, or the text of one; any other value or a text that is no number is the caller's error.
float FloatOption(const PageData& bag, const std::string& key) {
    const PageData::Value& v = bag.GetValue(key);
    if (const float* f = std::get_if<float>(&v)) return *f;
    if (const double* d = std::get_if<double>(&v)) return static_cast<float>(*d);
    if (const int* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    if (const std::string* s = std::get_if<std::string>(&v)) {
        const std::string text = engine::Trim(*s);
        size_t used = 0;
        try {
            const float f = std::stof(text, &used);
            // The number has to fill the whole trimmed text: " 0.5 " gives 0.5, but "0.5s" uses 3
            // of 4 characters and falls through to the throw. Text that std::stof itself rejects,
            // such as an empty or overflowing one, is caught and ends in the same error.
            if (used == text.size()) return f;
        } catch (const std::exception&) {
        }
    }
    throw KV::InvalidCastError("HelperPage option \"" + key +
                               "\" is no number: " + JsonText(PageData::ToJson(v)));
}

// A flag, or its text "True"/"False" in any case.
bool BoolOption(const PageData& bag, const std::string& key) {
    // Numbers are not taken as flags: both 1 and "1" end in the throw below.
    const PageData::Value& v = bag.GetValue(key);
    if (const bool* b = std::get_if<bool>(&v)) return *b;
    if (const std::string* s = std::get_if<std::string>(&v)) {
        const std::string text = engine::ToLowerInvariant(engine::Trim(*s));
        if (text == "true") return true;
        if (text == "false") return false;
    }
    throw KV::InvalidCastError("HelperPage option \"" + key +
                               "\" is no flag: " + JsonText(PageData::ToJson(v)));
}

// The alpha of a sprite as a real-time tween to 0; a sprite gone meanwhile takes nothing.
engine::Tween FadeOut(engine::UISprite* sprite) {
    engine::Ref<engine::UISprite> s(sprite);
    return engine::Tweens::To([s] { return s ? s->alpha() : 0.0f; },
                              [s](float a) {
                                  if (s) s->alpha(a);
                              },
                              0, HelperPage::FadeTime)
        .SetEase(engine::Ease::Linear)
        .SetRealTime()
        .SetId(IdFadeOut);
}
}  // namespace

void HelperPage::OnEnable() {
    Messenger<>::AddListener(HintEvents::CloseHelperPage, ::Callback<>(this, &HelperPage::OnRecieveCloseCmd));
}

void HelperPage::OnDisable() {
    Messenger<>::RemoveListener(HintEvents::CloseHelperPage,
                                ::Callback<>(this, &HelperPage::OnRecieveCloseCmd));
    // A hidden hint animates nothing; its next showing starts over.
    StopLoops();
    // Hiding also ends a move that has already begun, which a close lets run.
    move_.Kill();
}

void HelperPage::OnBringIn(const PageDataPtr& bag) {
    BasePage::OnBringIn(bag);
    // Must come before the options are read: ReadOptions converts world positions into this
    // transform's local space, so moving the page afterwards would shift the tap and drag points.
    transform()->localPosition({0, 0, 0});
    if (bag) ReadOptions(*bag);
    if (!Prefix.empty()) RebuildSpriteList();

    StopLoops();
    move_.Kill();
    // Fades are kept in no member, so they are found by id. One left over from a close would work
    // against the alpha set back to 1 below and then hide the page that has just been opened
    // again.
    engine::Tweens::Kill(IdFadeOut);
    engine::Tweens::Kill(IdHandMove);

    if (!spriteList.empty()) setFrame(0);
    if (arrowSprite) {
        arrowSprite->alpha(1);
        arrowSprite->gameObject()->SetActive(false);
    }
    ShowObj(false);
    if (handSprite) {
        handSprite->gameObject()->SetActive(true);
        handSprite->alpha(1);
    }

    // Without a bag, or with any other action text, no loop starts and the hand stays visible
    // where it last stood.
    const std::string* actionText = bag ? std::get_if<std::string>(&bag->GetValue("action")) : nullptr;
    if (actionText && *actionText == "drag") {
        if (hand) hand->localPosition(beginPos);
        DragAnimation();
    } else if (actionText && *actionText == "tap") {
        if (hand) hand->localPosition(tapPos);
        TapAnimation();
    }
}

void HelperPage::ReadOptions(const PageData& bag) {
    engine::Transform* self = transform();
    auto local = [&](const char* key, engine::Vector3& field) {
        // Positions arrive in world space and are stored in the page's local space. The hand later
        // takes them as its localPosition, which is right as long as its parent shares the page's
        // space.
        if (bag.ContainsKey(key)) field = self->InverseTransformPoint(bag.Get<engine::Vector3>(key));
    };
    if (bag.ContainsKey("durationTap")) durationTap = FloatOption(bag, "durationTap");
    if (bag.ContainsKey("durationMove")) durationMove = FloatOption(bag, "durationMove");
    local("tapPos", tapPos);
    local("beginPos", beginPos);
    local("endPos", endPos);
    if (bag.ContainsKey("prefix")) Prefix = bag.Get<std::string>("prefix");
    // The option's name differs from its field: "aimVisible" decides whether the carried `obj` is
    // shown and follows the hand.
    if (bag.ContainsKey("aimVisible")) objVisible = BoolOption(bag, "aimVisible");
    if (bag.ContainsKey("arrowVisible")) arrowVisible = BoolOption(bag, "arrowVisible");
    if (bag.ContainsKey("obj")) obj = bag.Get<engine::Ref<engine::Transform>>("obj");
}

void HelperPage::RebuildSpriteList() {
    // Cleared first, so a missing sprite or atlas leaves no frames and setFrame does nothing. The
    // atlas's own order of the matching names decides which sprite is frame 0 (released) and which
    // is frame 1 (pressed).
    spriteList.clear();
    if (!handSprite || handSprite->atlas().empty()) return;
    if (auto atlas = engine::SpriteStore::GetAtlas(handSprite->atlas()))
        for (const auto& sprite : atlas->sprites())
            if (sprite->name().rfind(Prefix, 0) == 0) spriteList.push_back(sprite->name());
}

void HelperPage::StopLoops() {
    seq.Kill();
    seq1.Kill();
    seq2.Kill();
}

void HelperPage::ShowObj(bool on) {
    if (obj) obj->gameObject()->SetActive(on);
}

void HelperPage::setFrame(int index) {
    SKIRMISH_PATCHABLE(HelperPage, setFrame, index);
    // An index without a sprite is ignored, so with a single matching sprite the hand simply stays
    // on frame 0.
    if (index < 0 || index >= static_cast<int>(spriteList.size()) || !handSprite) return;
    handSprite->spriteName(spriteList[static_cast<size_t>(index)]);
    handSprite->MakePixelPerfect();
}

void HelperPage::TapAnimation() {
    SKIRMISH_PATCHABLE(HelperPage, TapAnimation);
    engine::Ref<HelperPage> self(this);
    setFrame(0);
    // A loop's callbacks at its very start fire only once, so each loop ends on the next one's frame 0.
    seq = engine::Tweens::NewSequence();
    // With the default durationTap of 0.3, frame 0 shows until 0.3 s and frame 1 until 0.6 s; then
    // frame 0 returns and the loop starts over.
    seq.AppendInterval(durationTap)
        .AppendCallback([self] {
            if (self) self->setFrame(1);
        })
        .AppendInterval(durationTap)
        .AppendCallback([self] {
            if (self) self->setFrame(0);
        });
    seq.SetLoops(-1).SetRealTime().SetTarget(this);
}

void HelperPage::DragAnimation() {
    SKIRMISH_PATCHABLE(HelperPage, DragAnimation);
    // The arrow is for level drags. The tolerance is the smallest positive float, so the two
    // heights must be practically identical: 10 against 10.001 already leaves it hidden.
    if (arrowVisible && arrowSprite &&
        std::fabs(beginPos.y - endPos.y) <= std::numeric_limits<float>::denorm_min()) {
        engine::Transform* arrow = arrowSprite->transform();
        // Centred between the two points and as wide as their distance: a drag from x = -100 to x
        // = 60 puts it at -20 with a width of 160.
        arrow->localPosition((beginPos + endPos) / 2);
        arrowSprite->width(static_cast<int>(std::fabs(beginPos.x - endPos.x)));
        arrowSprite->gameObject()->SetActive(true);
    }
    setFrame(0);
    engine::Ref<HelperPage> self(this);
    // The first cycle is started by hand, because the loop below makes its call at the end of a
    // period.
    _dragAnimation();
    // Each loop ends where the next cycle starts, so one cycle follows the other without a gap.
    seq = engine::Tweens::NewSequence();
    // With the default durations a period is 3 * 0.3 + 0.4 + 0.5 = 1.8 s. It must match the length
    // of the timeline in _dragAnimation, or cycles would be cut short or leave a gap.
    seq.AppendInterval(DragPeriod()).AppendCallback([self] {
        if (self) self->_dragAnimation();
    });
    seq.SetLoops(-1).SetRealTime().SetTarget(this);
}

void HelperPage::_dragAnimation() {
    SKIRMISH_PATCHABLE(HelperPage, _dragAnimation);
    engine::Ref<HelperPage> self(this);
    if (hand) hand->localPosition(beginPos);
    // With the defaults, frame 1 shows at 0.8 s, the move starts at 0.5 + 2 * 0.3 = 1.1 s and ends
    // at 1.5 s, where frame 0 returns. The remaining 0.3 s completes the period of 1.8 s.
    const float moveAt = CycleLead + 2 * durationTap;
    // seq2 is as long as the whole period, so it may not be finished when the next cycle begins.
    // Killing both keeps two cycles from overlapping.
    seq1.Kill();
    seq2.Kill();
    seq1 = engine::Tweens::NewSequence();
    seq1.AppendInterval(CycleLead)
        .AppendCallback([self] {
            if (self) self->setFrame(0);
        })
        .AppendInterval(durationTap)
        .AppendCallback([self] {
            if (!self) return;
            self->setFrame(1);
            self->ShowObj(self->objVisible);
        });
    seq1.SetRealTime().SetTarget(this);
    // The release, timed from the cycle's start like the press so neither waits for the other.
    seq2 = engine::Tweens::NewSequence();
    seq2.AppendInterval(moveAt + durationMove)
        .AppendCallback([self] {
            if (!self) return;
            self->setFrame(0);
            self->ShowObj(false);
        })
        .AppendInterval(durationTap);
    seq2.SetRealTime().SetTarget(this);
    // The move is a tween of its own: a close stops the loops but lets a move under way finish.
    move_.Kill();
    // Stays false through the delay until OnStart sets it, which is how OnRecieveCloseCmd tells a
    // waiting move from one under way.
    moveStarted_ = false;
    if (!hand) return;
    move_ = engine::Tweens::LocalMove(hand.get(), endPos, durationMove)
                .SetEase(engine::Ease::InOutSine)
                .SetDelay(moveAt)
                .SetRealTime()
                .SetId(IdHandMove)
                .OnStart([self] {
                    if (self) self->moveStarted_ = true;
                });
}

void HelperPage::OnRecieveCloseCmd() {
    SKIRMISH_PATCHABLE(HelperPage, OnRecieveCloseCmd);
    StopLoops();
    if (!moveStarted_) move_.Kill();  // still waiting for its start: part of the stopped cycle
    // Stops LateUpdate from placing the object. The value also outlasts the close, so a later
    // showing that is to carry an object has to pass "aimVisible" again.
    objVisible = false;
    ShowObj(false);
    if (arrowSprite) FadeOut(arrowSprite.get()).SetTarget(arrowSprite.get());
    // Without a hand there is no fade whose end could hide the page, so it is hidden at once.
    if (!handSprite) {
        Hide();
        return;
    }
    engine::Ref<HelperPage> self(this);
    FadeOut(handSprite.get()).SetTarget(handSprite.get()).OnComplete([self] {
        if (self) self->Hide();
    });
}

// Follows by world position, so the object may have a different parent from the hand.
void HelperPage::LateUpdate() {
    // After the tweens of the frame, so the object sits under the finger it follows.
    if (objVisible && obj && hand) obj->position(hand->position());
}

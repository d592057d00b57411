/*
 * Moves a row of menu entries with tweens timed against mask fades. While isFirst holds, enabling
 * only measures the layout; Start fades the mask and its callback runs the pop-in and clears the
 * flag. Later enablings fade the mask and call MainmenuInOutAnimate, which uses istoOut to
 * alternate between flying out and flying back. isPlaying turns away new runs until a tween's
 * completion callback clears it.
 */
#include "game/frontend/menu/CommonUIAnim.h"

#include <algorithm>
#include <cctype>

#include "engine/gui/UIGrid.h"
#include "engine/gui/UIWidget.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/core/base/MyDebug.h"
#include "game/ui/overlays/MaskPage.h"

SK_REGISTER(CommonUIAnim) {
    t.Field("acSwitch", &CommonUIAnim::acSwitch)
        .Field("animationParams", &CommonUIAnim::animationParams)
        .Field("container", &CommonUIAnim::container)
        .Field("mainPage", &CommonUIAnim::mainPage)
        .Field("uiCamera", &CommonUIAnim::uiCamera)
        .Field("spriteTitle", &CommonUIAnim::spriteTitle)
        .Field("cellWidth", &CommonUIAnim::cellWidth);
}
WEFT_REGISTER(CommonItemModel);

// Child order matters to the callers: the index sets an entry's delay, the side it leaves by and
// its place in the row. A missing container gives an empty list.
std::vector<engine::SceneObject*> CommonUIAnim::Entries() const {
    std::vector<engine::SceneObject*> out;
    if (engine::SceneObject* c = container.get())
        for (int i = 0; i < c->transform()->childCount(); ++i)
            out.push_back(c->transform()->GetChild(i)->gameObject());
    return out;
}

void CommonUIAnim::Start() {
    // Hidden until MainmenuFirstInAnimate, so the entries are not seen at rest before they pop in.
    if (engine::SceneObject* c = container.get()) c->SetActive(false);
    const AnimationParam& p = animationParams;
    // isFirst is cleared only in this callback, so enabling the panel during the first fade does
    // not start EnterAnimation.
    MaskLayer::FadeToAnimate(p.maskRange.x, p.maskRange.y, p.maskDelay, p.maskDuration, [this] {
        MainmenuFirstInAnimate();
        isFirst = false;
    });
}

void CommonUIAnim::OnEnable() {
    InitData();
    if (!isFirst) EnterAnimation();
}

void CommonUIAnim::InitData() {
    // Later the entries may stand where the fly-out left them, so the layout is measured only
    // before the first pop-in has run.
    if (!isFirst) return;
    positionX.clear();
    for (engine::SceneObject* e : Entries()) positionX.push_back(e->transform()->localPosition().x);
    // A grid's cell width replaces the loaded one; without a grid the field keeps its value.
    if (engine::SceneObject* c = container.get())
        if (auto* grid = c->GetComponent<engine::UIGrid>()) cellWidth = grid->cellWidth;
}

void CommonUIAnim::EnterAnimation() {
    const AnimationParam& p = animationParams;
    // Relies on istoOut being false, as a fly-out leaves it, so that this call takes the fly-in
    // branch.
    MaskLayer::FadeToAnimate(p.maskRange.x, p.maskRange.y, p.maskDelay, p.maskDuration,
                             [this] { MainmenuInOutAnimate(nullptr, nullptr); });
}

void CommonUIAnim::MainmenuFirstInAnimate() {
    if (engine::SceneObject* c = container.get()) c->SetActive(true);
    const AnimationParam& p = animationParams;
    const std::vector<engine::SceneObject*> entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        engine::SceneObject* e = entries[i];
        // The entry waits enlarged and with alpha 0, so it stays unseen until its own tween
        // starts.
        e->transform()->localScale({p.scaleRange.x, p.scaleRange.x, 1});
        if (auto* w = e->GetComponent<engine::UIWidget>()) w->color({1, 1, 1, 0});
        // The entry may be destroyed during the delay, so the callback holds a Ref and tests it.
        engine::Ref<engine::SceneObject> entry(e);
        // With the default timings entries start at 0, 0.2, 0.4 seconds and so on, each shrinking
        // from 1.8 to 1 in half a second.
        engine::Tweens::Scale(e->transform(), {1, 1, 1}, p.scaleDuration)
            .SetDelay(p.maskDelay + static_cast<float>(i) * p.scaleDelayDuration)
            .SetEase(engine::Ease::OutCubic)
            .OnStart([this, entry] {
                if (entry) showChild(entry.get());
            });
    }
}

void CommonUIAnim::showChild(engine::SceneObject* entry) {
    MyDebug::Debug::Log("showChild");
    if (auto* w = entry->GetComponent<engine::UIWidget>()) w->color({1, 1, 1, 1});
}

// The name only decides what is logged; the fly-out is the same for each entry, and a null entry
// matches no name.
void CommonUIAnim::MainmenuClickAnimate(engine::SceneObject* entry) {
    std::string name = entry ? entry->name() : std::string();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes outside ASCII can be in a plain char.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.find("task") != std::string::npos)
        MyDebug::Debug::Log("to Task panel");
    else if (name.find("info") != std::string::npos)
        MyDebug::Debug::Log("to info Panel");
    else if (name.find("shop") != std::string::npos)
        MyDebug::Debug::Log("to shop Panel");
    MainmenuInOutAnimate(entry, nullptr);
}

// The entry's own x cancels out, leaving -(w + cellWidth) / 2 on the left and +(w + cellWidth) / 2
// on the right. With w 1920, cellWidth 200 and x 300, d is 1260 and the targets are -1060 and
// 1060, half a cell beyond the page's edges when x is measured from its centre. Without a mainPage
// w is 0.
float CommonUIAnim::GetTargetX(engine::SceneObject* entry, bool isLeft) const {
    const float w = mainPage ? static_cast<float>(mainPage->width()) : 0.0f;
    const float x = entry->transform()->localPosition().x;
    const float d = w * 0.5f + x;
    return isLeft ? x - d - cellWidth * 0.5f : x + (w - d) + cellWidth * 0.5f;
}

// Runs when the tapped entry has flown out: it undoes the 1.3 enlargement for the next showing and
// lets a new animation start.
void CommonUIAnim::ScaleToOne(engine::SceneObject* entry) {
    entry->transform()->localScale({1, 1, 1});
    isPlaying = false;
}

// Each accepted call runs one direction and flips istoOut for the next. `entry` and `action`
// matter only when flying out; the fly-in ignores both.
void CommonUIAnim::MainmenuInOutAnimate(engine::SceneObject* entry, std::function<void()> action) {
    // A call made during an animation is dropped together with its action, not queued.
    if (isPlaying) return;
    isPlaying = true;
    const std::vector<engine::SceneObject*> entries = Entries();
    const int n = static_cast<int>(entries.size());
    if (istoOut) {
        MyDebug::Debug::Log("出场了...");
        // A null or unknown entry gives k equal to n, so no index is skipped below and all entries
        // leave to the left.
        const auto found = std::find(entries.begin(), entries.end(), entry);
        const int k = static_cast<int>(found - entries.begin());
        if (entry)
            engine::Tweens::Scale(entry->transform(), {1.3f, 1.3f, 1}, 0.2f).SetEase(engine::Ease::OutQuad);
        float c = 0;
        for (int j = 0; j < n; ++j) {
            if (j == k) continue;
            // The last entry leaves first: with four entries, index 3 waits 0.3 seconds and index
            // 0 waits 0.6. c keeps the longest wait among those moved here.
            const float delay = static_cast<float>(n - j) * 0.1f + 0.2f;
            c = std::max(c, delay);
            engine::Tweens::LocalMoveX(entries[j]->transform(), GetTargetX(entries[j], j < k), 0.2f)
                .SetDelay(delay)
                .SetEase(engine::Ease::OutExpo);
        }
        if (entry) {
            engine::Ref<engine::SceneObject> tapped(entry);
            // The tapped entry follows the others. With c at 0.6 it starts at 0.75 and ends at
            // 1.05, which is also when the mask fade below begins (c + 0.45).
            engine::Tweens::LocalMoveX(entry->transform(), GetTargetX(entry, true), 0.3f)
                .SetDelay(c + 0.15f)
                .SetEase(engine::Ease::OutExpo)
                .OnComplete([this, tapped] {
                    if (tapped) ScaleToOne(tapped.get());
                });
        }
        engine::Ref<engine::UIWidget> page = mainPage;
        // The callback outlives this call, so it owns the action and its own Ref to the page. The
        // action runs before the page is deactivated.
        MaskLayer::FadeToAnimate(0, 1, c + 0.45f, 0.3f, [action = std::move(action), page] {
            if (action) action();
            if (page) page->gameObject()->SetActive(false);
        });
    } else {
        // n / 2 is an integer division. With a cellWidth of 200, five entries go to -400 through
        // 400, and four go to -400, -200, 0 and 200.
        const float offset = cellWidth * static_cast<float>(n / 2);
        // All entries share one delay and duration, so they arrive together; each completion
        // clears isPlaying.
        for (int j = 0; j < n; ++j)
            engine::Tweens::LocalMoveX(entries[j]->transform(), static_cast<float>(j) * cellWidth - offset,
                                       0.3f)
                .SetDelay(0.2f)
                .SetEase(engine::Ease::OutExpo)
                .OnComplete([this] { OnfinishEnterAnimate(); });
    }
    // Flipped once the tweens are set up, not when they end; until then isPlaying keeps the other
    // direction from starting.
    istoOut = !istoOut;
}

namespace engine {

// These keys must match the names FromJson accepts, since it throws on an unknown one.
Json FieldTraits<AnimationParam>::ToJson(const AnimationParam& v) {
    auto vec = [](Vector2 p) { return FieldTraits<Vector2>::ToJson(p); };
    return Json{{"maskRange", vec(v.maskRange)},
                {"maskDuration", v.maskDuration},
                {"maskDelay", v.maskDelay},
                {"scaleRange", vec(v.scaleRange)},
                {"scaleDelay", v.scaleDelay},
                {"scaleDuration", v.scaleDuration},
                {"scaleDelayDuration", v.scaleDelayDuration}};
}

void FieldTraits<AnimationParam>::FromJson(AnimationParam& v, const Json& j, FieldContext* ctx) {
    if (!j.is_object()) throw FieldError("expected an object");
    // Reading into a copy leaves v untouched if a later key throws. Keys that are absent keep the
    // values v had.
    AnimationParam out = v;
    for (const auto& [key, value] : j.items()) {
        try {
            if (key == "maskRange" || key == "scaleRange")
                FieldTraits<Vector2>::FromJson(key == "maskRange" ? out.maskRange : out.scaleRange, value,
                                               ctx);
            else if (float* f = key == "maskDuration"         ? &out.maskDuration
                                : key == "maskDelay"          ? &out.maskDelay
                                : key == "scaleDelay"         ? &out.scaleDelay
                                : key == "scaleDuration"      ? &out.scaleDuration
                                : key == "scaleDelayDuration" ? &out.scaleDelayDuration
                                                              : nullptr)
                FieldTraits<float>::FromJson(*f, value, ctx);
            else
                throw FieldError("no field \"" + key + "\"");
        } catch (const std::exception& ex) {
            // Puts the key in front of the nested error, so a bad maskDelay is reported under
            // "/maskDelay".
            throw FieldError::Below("/" + key, ex);
        }
    }
    v = out;
}

}  // namespace engine

#pragma once
#include <string>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/resources/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/data/settings/GameMode.h"

namespace engine {
class UISprite;
class UILabel;
class UICollider;
class Template;
}  // namespace engine

// One node of the level map: whether it shows, how it looks (won, newest, stars, dare countdown)
// and what a tap opens.
class LevelItem : public engine::Behaviour {
    SK_COMPONENT(LevelItem, engine::Behaviour)
public:
    static constexpr const char* ChildTemplate = "Widgets/LevelItemChild";
    static constexpr const char* OnlineID = "21";
    static constexpr const char* DareID = "22";
    static constexpr const char* EndlessID = "23";
    static constexpr engine::Color Color_PassedBg{0, 0, 0, 0.607f};
    static constexpr engine::Color Color_NewBg{0, 0.529f, 0.824f, 0.607f};
    static constexpr engine::Color Color_TextUnPassed{0, 0.4f, 0.4f, 1};

    // The last tapped node and the newest open level, kept for the World.
    struct Selection {
        std::string SelectedLevID;
        GameMode SeletedGameMode = GameMode::None;
        engine::Vector3 SelectedPos{};
        engine::Vector3 NewLevelPos{};
    };
    static Selection& Selected() { return *selection_; }

    GameMode levelType = GameMode::Normal;
    std::string levID;
    GameMode gameMode = GameMode::Normal;
    bool isShow = true;
    int glowIndex = -1;
    engine::TemplateRef glowTemplate;
    engine::Ref<engine::SceneObject> child;
    engine::Ref<engine::SceneObject> transGlow;
    engine::Ref<engine::UISprite> spriteBg;
    engine::Ref<engine::UILabel> labelText;
    engine::Ref<engine::UICollider> box;
    engine::Ref<engine::UILabel> labelTimeLeft, labelStage;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void Refresh();
    void OnTapSelf();
    void CheckDare();
    void SetDareVisible(bool visible);
    void UpdateDareModeTime();
    void SetSelfActive(bool active);
    void SetNormalIcons(int subCount);
    static void SetUILabelText(engine::UILabel* label, const std::string& text);

    // Where the node sits on the map (the map camera's space; the world without a map camera).
    engine::Vector3 MapPosition() const;

private:
    engine::Task CollectReward();
    void OpenOrExplain(bool unlocked, int unlockLevel, const char* page, bool zoom);
    bool countdown_ = false;
    static inline engine::PerWorld<Selection> selection_;
};

// The fly-ins of resources won, pooled: a finished one waits in `idleAnim` for the next.
class CollectResAnimMgr : public engine::Behaviour {
    SK_COMPONENT(CollectResAnimMgr, engine::Behaviour)
public:
    enum class ResType { Gold = 0, Intel = 1, Medal = 2 };
    static std::string IconOf(ResType type);

    engine::TemplateRef animTemplate;
    std::vector<engine::Ref<engine::SceneObject>> idleAnim;

    static CollectResAnimMgr* Inst();
    void Awake() override;
    void OnDestroy() override;
    void CollectAt(ResType type, int amount, engine::Vector3 position);

private:
    static inline engine::PerWorld<engine::Ref<CollectResAnimMgr>> inst_;
};

#pragma once
#include <map>
#include <string>

#include "engine/base/Color.h"
#include "game/pages/army/levelmap/MapCamera.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/pages/BasePage.h"

// One sub-task line of a campaign level: its state icon, its text and colour.
class MissionItemModel : public Weft::Context {
    WEFT_CONTEXT(MissionItemModel, Weft::Context)
    WEFT_PROPERTY(iconSprite, std::string)
    WEFT_PROPERTY(missionText, std::string)
    WEFT_PROPERTY(missionColor, engine::Color)
};

// The details of the tapped map node (a campaign level, the endless or the dare mode) and the only
// road from the map into those battles: the start button's checks, then the loader scene.
class LevelInfoPage : public BasePage, public ILevelDetailView {
    SK_COMPONENT(LevelInfoPage, BasePage)
    WEFT_CONTEXT(LevelInfoPage, BasePage)
    WEFT_PROPERTY(titleText, std::string)
    WEFT_PROPERTY(subtitleText, std::string)
    WEFT_PROPERTY(coverTexture, std::string)
    WEFT_PROPERTY(secretVisible, bool, false)
    WEFT_PROPERTY(secretinfoText, std::string)
    WEFT_PROPERTY(secretnumText, std::string)
    WEFT_PROPERTY(zombietipText, std::string)
    WEFT_PROPERTY(ZombieWave, std::string)
    WEFT_PROPERTY(normalbtnVisible, bool, true)
    WEFT_PROPERTY(darebtnVisible, bool, false)
    WEFT_PROPERTY(gridVisible, bool, true)
    WEFT_COLLECTION(missionList, MissionItemModel)
public:
    static constexpr const char* Name = "LevelInfoPage";
    static constexpr const char* CoverFolder = "Texture/MissionCover/";
    static const std::map<std::string, std::string>& sceneTextureDic();

    engine::Ref<engine::Transform> transSunSight;
    engine::Ref<engine::Transform> transDialog;

    static LevelInfoPage* Instance();
    void Awake() override;
    void OnDestroy() override;

    void Refresh();
    void RefreshNormalSubTask();
    void RefreshDareSubtask(int stage);
    void SetDisplayMode(bool isLeft) override;
    engine::Transform* SunSight() const override { return transSunSight.get(); }

    void OnTapStart();
    void OnTapCancel();
    void OnTapBackground();
    WEFT_COMMAND(OnTapStart)
    WEFT_COMMAND(OnTapCancel)
    WEFT_COMMAND(OnTapBackground)

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;

private:
    static inline engine::PerWorld<engine::Ref<LevelInfoPage>> instance_;
};

/*
 * Switches scenes by setting NextLevel first and then opening Level3, the loader that reads it.
 * The way back to sign-in opens Level1 directly and leaves NextLevel as it was.
 */
#include "game/frontend/startup/SceneChain.h"

#include "engine/scene/World.h"
#include "game/core/time/TimeEx.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/texts/LanguageManager.h"

namespace KV {

void SceneSwitch::LoadBattleScene() {
    PropRecordMgr::inst().ResetActivePropsEffect();
    NextLevel(LocalUserProfile::inst()->BattleScene);
    engine::World::Current().LoadScene(Level3);
}

void SceneSwitch::LoadLevel2() {
    NextLevel(Level2);
    engine::World::Current().LoadScene(Level3);
}

void SceneSwitch::LoadToLevel1() {
    TimeEx::ResumeTime();
    engine::World::Current().LoadScene(Level1);
}

void SceneSwitch::ChangeLanguage(SupportedLanguage newLanguage) {
    // The language changes before Level1 loads, so its loading text and profile request use the
    // new one.
    LanguageManager::inst()->ChangeLanguage(newLanguage);
    LoadToLevel1();
}

}  // namespace KV

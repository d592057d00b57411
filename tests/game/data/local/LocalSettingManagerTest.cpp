/*
 * Checks the settings a user keeps on the device: language, music and sound, each stored in the
 * preferences under the current user id, an underscore and its name. The language is read from the
 * store each time, while music and sound are read once when the component is made and then held in
 * memory. A test that wants its own stored music value must therefore write it before the first
 * inst(). The fixture signs in as u1 and records what is broadcast on SwitchMusic.
 */
#include "game/data/local/LocalSettingManager.h"

#include "engine/scene/World.h"
#include "game/core/events/Messenger.h"
#include "game/data/local/Identifys.h"
#include "tests/game/data/support/DataTestSupport.h"

using engine::Prefs;

namespace {

class LocalSettingManagerTest : public data_test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // Set before any test makes the manager, since music and sound are loaded under the user
        // id of that moment.
        Identifys::UserId("u1");
        Messenger<bool>::AddListener("SwitchMusic", switchMusic_);
    }
    std::vector<bool> switched_;
    Callback<bool> switchMusic_{[this](const bool& on) { switched_.push_back(on); }};
};

TEST_F(LocalSettingManagerTest, SettingsLiveUnderTheUserIdAndUnderscore) {
    LocalSettingManager* m = LocalSettingManager::inst();
    ASSERT_TRUE(m);
    EXPECT_EQ(LocalSettingManager::MakeKey("Language"), "u1_Language");
    m->Language("French");
    m->MusicOn(false);
    m->SoundOn(false);
    EXPECT_EQ(Prefs::GetString("u1_Language"), "French");
    // The default -1 is neither 0 nor 1, so a missing key cannot pass for a stored false.
    EXPECT_EQ(Prefs::GetInt("u1_MusicOn", -1), 0);
    EXPECT_EQ(Prefs::GetInt("u1_SoundOn", -1), 0);
    EXPECT_FALSE(Prefs::HasKey("Language"));

    Identifys::UserId("u2");
    // The same manager now looks under u2_Language, because the key is built from the user id at
    // each call.
    EXPECT_FALSE(LocalSettingManager::IsLanguageSet());
    EXPECT_EQ(m->Language(), "English");
}

TEST_F(LocalSettingManagerTest, GetBoolReadsIntsAndCreatesMissingKeys) {
    struct Case {
        const char* name;
        void (*store)(const std::string& key);  // null: key missing
        bool defaultValue, expected;
        int storedAfter;
    };
    const Case cases[] = {
        {"missing, default true", nullptr, true, true, 1},
        {"missing, default false", nullptr, false, false, 0},
        {"stored 0", [](const std::string& k) { Prefs::SetInt(k, 0); }, true, false, 0},
        {"stored 5", [](const std::string& k) { Prefs::SetInt(k, 5); }, false, true, 5},
        {"stored text", [](const std::string& k) { Prefs::SetString(k, "x"); }, false, true, -1},
    };
    // A missing key is created with the default, but a present one is left as it is: 5 reads as
    // true and stays 5. A text reads as true even with default false; its storedAfter is -1
    // because GetInt here falls back to its own default.
    for (const auto& c : cases) {
        Prefs::DeleteKey("u1_Flag");
        if (c.store) c.store("u1_Flag");
        EXPECT_EQ(LocalSettingManager::GetBool("Flag", c.defaultValue), c.expected) << c.name;
        EXPECT_EQ(Prefs::GetInt("u1_Flag", -1), c.storedAfter) << c.name;
    }
}

TEST_F(LocalSettingManagerTest, LanguageDefaultsToEnglishAndIsThenSet) {
    EXPECT_FALSE(LocalSettingManager::IsLanguageSet());
    // This read also stores the default, which is why the language counts as set afterwards.
    EXPECT_EQ(LocalSettingManager::inst()->Language(), "English");
    EXPECT_TRUE(LocalSettingManager::IsLanguageSet());
    Prefs::SetString("u1_Language", "Japanese");  // read from the store on every read
    EXPECT_EQ(LocalSettingManager::inst()->Language(), "Japanese");
}

TEST_F(LocalSettingManagerTest, MusicAndSoundAreReadWhenTheComponentIsMade) {
    Prefs::SetInt("u1_MusicOn", 0);
    LocalSettingManager* m = LocalSettingManager::inst();
    EXPECT_FALSE(m->MusicOn());
    EXPECT_TRUE(m->SoundOn());
    EXPECT_EQ(Prefs::GetInt("u1_SoundOn", -1), 1) << "a missing key is created";
    Prefs::SetInt("u1_MusicOn", 1);
    EXPECT_FALSE(m->MusicOn()) << "not reloaded";
}

TEST_F(LocalSettingManagerTest, WritingMusicAlwaysBroadcastsAndSoundNever) {
    LocalSettingManager* m = LocalSettingManager::inst();
    m->MusicOn(true);  // unchanged
    m->MusicOn(false);
    m->SoundOn(false);
    // Two entries for two music writes: making the component sends nothing, and neither does the
    // sound.
    EXPECT_EQ(switched_, (std::vector<bool>{true, false}));
}

TEST_F(LocalSettingManagerTest, ChangeUserIdMovesTheChoicesAndSaves) {
    LocalSettingManager* m = LocalSettingManager::inst();
    m->Language("German");
    m->MusicOn(false);
    Prefs::SetString("u2_Language", "Korean");
    // MusicOn(false) above has already broadcast once; only what ChangeUserId() sends should
    // count.
    switched_.clear();

    m->ChangeUserId("u2");
    EXPECT_EQ(switched_, (std::vector<bool>{false}));
    Restart();
    for (const char* key : {"u1_Language", "u1_MusicOn", "u1_SoundOn"})
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
    EXPECT_EQ(Prefs::GetString("VN_UserId"), "u2");
    EXPECT_EQ(Prefs::GetString("u2_Language"), "German");
    EXPECT_EQ(Prefs::GetInt("u2_MusicOn", -1), 0);
    // Sound was never written by the test, yet its value true moves along as 1.
    EXPECT_EQ(Prefs::GetInt("u2_SoundOn", -1), 1);
}

TEST_F(LocalSettingManagerTest, ChangeUserIdLeavesAnAbsentLanguageAbsent) {
    LocalSettingManager* m = LocalSettingManager::inst();
    m->Language("German");
    m->ChangeUserId("u3");
    // The language is written only where the new id already has one: u2 had Korean and got German,
    // u3 has none and stays without.
    EXPECT_FALSE(Prefs::HasKey("u3_Language"));
}

}  // namespace

/*
 * Checks how the user, device and install ids come about, where they are kept and what removes
 * them. The first tests call DeriveDeviceId() alone; the later ones set a platform identifier,
 * read an id through Identifys and read it again after Restart() to see what was stored. The user
 * id is taken from the device id when none is stored, so many tests read only the user id and
 * still cover both. Some tests close the store first, and there the ids have to hold in memory for
 * the run.
 */
#include "game/data/local/Identifys.h"

#include "tests/game/data/support/DataTestSupport.h"
#include "tests/support/TestSupport.h"

using engine::Prefs;

namespace {

class IdentifysTest : public data_test::PrefsTest {};

// An empty string passes too, so the tests check the length of 32 separately.
bool IsLowerHex(const std::string& s) {
    return s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(DeviceIdDerivation, FormsOfThePlatformIdentifier) {
    struct Case {
        const char* platform;
        const char* deviceId;
    };
    const Case cases[] = {
        // 8-4-4-4-12 form: the dashes go.
        {"123e4567-e89b-12d3-a456-426614174000", "123e4567e89b12d3a456426614174000"},
        // 16 characters: padded with sixteen 0.
        {"9774d56d682e549c", "9774d56d682e549c0000000000000000"},
        // Longer than 32: its first 32.
        {"0123456789abcdef0123456789abcdef01234567", "0123456789abcdef0123456789abcdef"},
        // Exactly 32 after the dashes go.
        {"ABCDEF0123456789-ABCDEF0123456789", "ABCDEF0123456789ABCDEF0123456789"},
        {"a", "a0000000000000000000000000000000"},
    };
    // The dashes go before the length is looked at: the fourth row is 33 characters with its dash
    // and exactly 32 without, so nothing is cut. Cutting first would lose its last character.
    // Letter case is kept.
    for (const auto& c : cases) EXPECT_EQ(Identifys::DeriveDeviceId(c.platform), c.deviceId) << c.platform;
}

TEST(DeviceIdDerivation, NoIdentifierGivesARandomIdNotASharedOne) {
    // Dashes alone leave nothing once they are removed, and padding that would give 32 zeros on
    // each such device. The special value counts as no identifier as well.
    for (const std::string& none : {std::string(), std::string("----"), Identifys::specialMD5}) {
        const std::string a = Identifys::DeriveDeviceId(none), b = Identifys::DeriveDeviceId(none);
        EXPECT_EQ(a.size(), 32u) << "'" << none << "'";
        EXPECT_TRUE(IsLowerHex(a)) << a;
        EXPECT_NE(a, std::string(32, '0'));
        EXPECT_NE(a, Identifys::specialMD5);
        // Two calls give two ids, so whoever derives a random one has to store it to keep it.
        EXPECT_NE(a, b);
    }
}

TEST_F(IdentifysTest, FirstRunUserIdIsTheDeviceIdAndBothAreSaved) {
    engine::Platform::SetDeviceUniqueIdentifier("123e4567-e89b-12d3-a456-426614174000");
    // Neither id is stored yet, so this one read derives the device id, copies it to the user id
    // and saves both.
    EXPECT_EQ(Identifys::UserId(), "123e4567e89b12d3a456426614174000");
    EXPECT_EQ(Identifys::DeviceId(), Identifys::UserId());

    Restart();
    engine::Platform::SetDeviceUniqueIdentifier("ffffffff-0000-0000-0000-000000000000");  // stored ids win
    // Read from the store before Identifys is asked: an id derived again now would start with
    // ffffffff.
    EXPECT_EQ(Prefs::GetString("VN_UserId"), "123e4567e89b12d3a456426614174000");
    EXPECT_EQ(Prefs::GetString("DeviceId"), "123e4567e89b12d3a456426614174000");
    EXPECT_EQ(Identifys::DeviceId(), "123e4567e89b12d3a456426614174000");
}

// A run without a usable user folder has no open store: the ids live in memory and no save is tried.
TEST_F(IdentifysTest, WithoutAnOpenStoreTheIdsStayForTheRunAndNothingIsSaved) {
    Prefs::Close();
    test_support::LogEntries log;
    engine::Platform::SetDeviceUniqueIdentifier("123e4567-e89b-12d3-a456-426614174000");
    EXPECT_EQ(Identifys::UserId(), "123e4567e89b12d3a456426614174000");
    EXPECT_EQ(Identifys::DeviceId(), Identifys::UserId());
    // The install id is random, so two equal reads without a store show that the first is
    // remembered.
    EXPECT_EQ(Identifys::InstallId(), Identifys::InstallId());
    EXPECT_EQ(log.CountContaining(engine::LogKind::Error, "prefs"), 0);
}

TEST_F(IdentifysTest, EmptyPlatformIdentifierGetsARandomIdThatStays) {
    engine::Platform::SetDeviceUniqueIdentifier("");
    const std::string id = Identifys::DeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(id, std::string(32, '0'));
    Restart();
    // A second derivation would give another random id, so equality proves that the first read
    // saved it.
    EXPECT_EQ(Identifys::DeviceId(), id);
    EXPECT_EQ(Identifys::UserId(), id);
}

TEST_F(IdentifysTest, WritesStoreAndSaveEmptyDeletes) {
    Identifys::UserId("player-42");
    Identifys::DeviceId("device-7");
    Restart();
    EXPECT_EQ(Identifys::UserId(), "player-42");
    EXPECT_EQ(Identifys::DeviceId(), "device-7");

    // Writing an empty id removes the key instead of storing an empty text, which leaves the next
    // read free to derive one.
    Identifys::UserId("");
    Identifys::DeviceId("");
    Restart();
    EXPECT_FALSE(Prefs::HasKey("VN_UserId"));
    EXPECT_FALSE(Prefs::HasKey("DeviceId"));
    // Derived again on the next read.
    engine::Platform::SetDeviceUniqueIdentifier("9774d56d682e549c");
    EXPECT_EQ(Identifys::UserId(), "9774d56d682e549c0000000000000000");
}

TEST_F(IdentifysTest, InstallIdIsMadeOnceAsLowerHex) {
    const std::string id = Identifys::InstallId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(IsLowerHex(id)) << id;
    Restart();
    EXPECT_EQ(Identifys::InstallId(), id);
    Prefs::DeleteKey("InstallId");
    NewWorld();
    // With both the key and the old world gone, the next read has to make a new id.
    EXPECT_NE(Identifys::InstallId(), id);
}

TEST_F(IdentifysTest, UnSetIdClearsOnlyTheSpecialValue) {
    struct Case {
        std::string user, device;
        bool userCleared, deviceCleared;
    };
    const std::string& s = Identifys::specialMD5;
    const Case cases[] = {
        {s, "device-7", true, false},
        {"player-42", s, false, true},
        {s, s, true, true},
        {"player-42", "device-7", false, false},
    };
    for (const auto& c : cases) {
        Identifys::UserId(c.user);
        Identifys::DeviceId(c.device);
        // Asked before UnSetId(), which removes the very values CheckId() looks for. One special
        // id of the two is enough for true.
        EXPECT_TRUE(Identifys::CheckId() == (c.userCleared || c.deviceCleared));
        Identifys::UnSetId();
        // Looks at the keys and not at the ids, because reading a cleared id through Identifys
        // would derive and store it again.
        EXPECT_EQ(!Prefs::HasKey("VN_UserId"), c.userCleared) << c.user << " / " << c.device;
        EXPECT_EQ(!Prefs::HasKey("DeviceId"), c.deviceCleared) << c.user << " / " << c.device;
    }
}

TEST_F(IdentifysTest, UnSetIdWithASpecialDeviceIdAndNoUserIdClearsBoth) {
    // Only the device id is written. The user id then takes over the special value from it, so
    // both match and both are cleared.
    Identifys::DeviceId(Identifys::specialMD5);
    Identifys::UnSetId();  // the user id is first derived from the device id
    EXPECT_FALSE(Prefs::HasKey("VN_UserId"));
    EXPECT_FALSE(Prefs::HasKey("DeviceId"));
    engine::Platform::SetDeviceUniqueIdentifier("9774d56d682e549c");
    EXPECT_EQ(Identifys::UserId(), "9774d56d682e549c0000000000000000");
}

// A run whose user folder cannot be used has no open store: the ids live for the run and nothing
// is reported as a failed save.
TEST(IdentifysWithoutAStore, IdsLiveInMemoryWithoutErrors) {
    // No fixture prepares this test, so it closes the store, makes a world and resets the platform
    // itself.
    engine::Prefs::Close();  // also forgets what earlier runs kept in memory
    engine::World world;
    engine::Platform::Reset();
    data_test::LogLines log;
    engine::Platform::SetDeviceUniqueIdentifier("123e4567-e89b-12d3-a456-426614174000");
    EXPECT_EQ(Identifys::UserId(), "123e4567e89b12d3a456426614174000");
    EXPECT_EQ(Identifys::DeviceId(), Identifys::UserId());
    Identifys::UserId("someone");
    EXPECT_EQ(Identifys::UserId(), "someone");
    EXPECT_EQ(log.lines, std::vector<std::string>{});
    engine::Platform::Reset();
    // Drops the in-memory ids, so that "someone" does not reach a later test.
    engine::Prefs::Close();
}

}  // namespace

#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/script/Patch.h"
#include "game/core/base/Json.h"
#include "game/core/singletons/Singleton.h"

// The device's copy of the server's player profile. Record properties take a JSON text and hand it
// to the manager that owns the record; changes made on the device travel as single requests.
class UserProfile : public Singleton<UserProfile> {
public:
    // A property the profile import may set: its name (the key of the server's profile object),
    // its type as the import log names it, and its setter from a JSON value (converted with
    // KV::Utils::ReadType; throws when the value does not convert or the setter fails).
    struct ImportProperty {
        const char* name;
        const char* type;
        void (*set)(UserProfile&, const Json&);
    };
    // The settable properties in declaration order; the get-only ones are not listed.
    static const std::vector<ImportProperty>& ImportProperties();

    int id() const { return id_; }
    void id(int v) { id_ = v; }
    const std::string& UserAlias() const { return userAlias; }
    void UserAlias(const std::string& v) { userAlias = v; }
    void UserAliasData(const std::string& json);
    const std::optional<std::string>& PlayerTag() const { return playerTag; }
    void PlayerTag(const std::string& v) { playerTag = v; }
    int Gold() const { return gold; }
    // Broadcasts "GoldUpdated" on every set.
    void Gold(int v);
    int Exp() const { return exp; }
    // Caps at the top level's least experience; a level rise after the first import sends
    // "PlayerUpgradeByExpAdd", opens the level-up page a second of real time later and announces
    // the newly unlocked units.
    void Exp(int v);
    int Medal() const { return medal; }
    void Medal(int v) { medal = v; }
    int Intel() const { return intel; }
    void Intel(int v) { intel = v; }
    int Level() const { return level; }
    void GameEtc(const std::string& json);
    void PurchasedUnits(const std::string& json);
    void PurchasedProps(const std::string& json);
    void UnitsLevel(const std::string& json);
    void BattleRecord(const std::string& json);
    void LevelRecord(const std::string& json);
    void FixedPackData(const std::string& json);
    void Achievements(const std::string& json);
    double Zoom() const { return timeZone; }
    void Zoom(double v);
    bool IsProfileImported() const { return isProfileImported; }
    const std::optional<std::string>& FacebookId() const { return facebookId; }
    void FacebookId(const std::string& v) { facebookId = v; }
    const std::optional<std::string>& GameCenterId() const { return gameCenterId; }
    void GameCenterId(const std::string& v) { gameCenterId = v; }
    const std::optional<std::string>& GooglePlayId() const { return googlePlayId; }
    void GooglePlayId(const std::string& v) { googlePlayId = v; }
    const std::optional<std::string>& AmazonId() const { return amazonId; }
    void AmazonId(const std::string& v) { amazonId = v; }
    // The id of the current platform's account service; empty on Official and China.
    std::string SocialUserId() const;
    int ADShow() const { return adShow; }
    void ADShow(int v) { adShow = v; }
    bool IsADShow() const { return adShow != 0; }
    int Linked() const { return linked; }
    void Linked(int v) { linked = v; }
    bool IsLinked() const { return linked != 0; }
    // Runs only a script whose signature verifies (LuaScriptMgr::DoSignedString).
    void LuaDebug(const std::string& signedScript);
    const std::optional<std::string>& CreateAt() const { return createAt; }
    void CreateAt(const std::string& v) { createAt = v; }

    // Sums in 64 bits: false and no change when the result would leave 0 .. 2147483647.
    bool AddGold(int add);
    // Gold with "," between groups of three digits.
    std::string GetFormatGold() const;
    void ProfileImported() { isProfileImported = true; }
    void Clear();
    void ShowUpgradeEffectPageDelay();

private:
    friend class Singleton<UserProfile>;
    UserProfile();

    int id_ = 0;
    std::string userAlias = "KV001";
    std::optional<std::string> playerTag;
    int gold = 0;
    int exp = 0;
    int medal = 0;
    int intel = 0;
    int level = 0;
    double timeZone = 0;
    bool isProfileImported = false;
    std::optional<std::string> facebookId, gameCenterId, googlePlayId, amazonId;
    int adShow = 0;
    int linked = 0;
    std::optional<std::string> createAt;
};

// How often the player has renamed, as the server counts it.
class UserAliasRecordMgr : public Singleton<UserAliasRecordMgr> {
    SKIRMISH_PATCHABLE_CLASS(UserAliasRecordMgr);

public:
    // Throws KV::FormatError when "changed" does not spell an integer (after the reset to 0).
    void LoadRecord(const std::string& json);
    bool CanUserAliasChange();
    void SetUserAliasChanged();
    int changeTime = 0;

private:
    friend class Singleton<UserAliasRecordMgr>;
    UserAliasRecordMgr() = default;
};

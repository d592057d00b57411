/*
 * Supplies the user, device and install identifiers through the same three tiers: the in-memory
 * copy, the stored preference, then a derivation whose result is stored at once. The tiers chain
 * together, since a missing user id is taken from the device id, which may itself have to be
 * derived first. Reading an identifier can therefore write preferences.
 */
#include "game/data/local/Identifys.h"

#include "engine/platform/Platform.h"
#include "engine/storage/PreferenceStore.h"

using engine::Prefs;

namespace {

// Writes the high four bits of each byte first, so the byte 0x4f becomes "4f" and 16 bytes give 32
// digits.
std::string NewIdHex() {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : engine::Platform::NewGuid()) {
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

// The stored text of `key`, or empty when absent (an empty stored text counts as absent).
std::string Stored(const std::string& key) {
    return Prefs::HasKey(key) ? Prefs::GetString(key) : std::string();
}

// A run without a usable user folder keeps its identifiers in memory (said once at start).
void SaveIfOpen() {
    if (Prefs::IsOpen()) Prefs::Save();
}

void StoreOrDelete(const std::string& key, const std::string& value) {
    if (!value.empty())
        Prefs::SetString(key, value);
    else
        Prefs::DeleteKey(key);
    SaveIfOpen();
}

}  // namespace

// The special value is compared after the dashes are gone, so a dashed spelling of it is caught
// too. "ab-12" becomes "ab12" followed by 28 zeros.
std::string Identifys::DeriveDeviceId(const std::string& platformIdentifier) {
    std::string id;
    for (char c : platformIdentifier)
        if (c != '-') id += c;
    if (id.empty() || id == specialMD5) return NewIdHex();
    if (id.size() > 32)
        id.resize(32);
    else
        id.append(32 - id.size(), '0');
    return id;
}

std::string Identifys::UserId() {
    if (cached_->userId.empty()) {
        cached_->userId = Stored(UserIdKey);
        if (cached_->userId.empty()) {
            cached_->userId = DeviceId();
            Prefs::SetString(UserIdKey, cached_->userId);
            SaveIfOpen();
        }
    }
    return cached_->userId;
}

void Identifys::UserId(const std::string& value) {
    cached_->userId = value;
    StoreOrDelete(UserIdKey, value);
}

std::string Identifys::DeviceId() {
    if (cached_->deviceId.empty()) {
        cached_->deviceId = Stored(DeviceIdKey);
        if (cached_->deviceId.empty()) {
            cached_->deviceId = DeriveDeviceId(engine::Platform::DeviceUniqueIdentifier());
            Prefs::SetString(DeviceIdKey, cached_->deviceId);
            SaveIfOpen();
        }
    }
    return cached_->deviceId;
}

// A user id already derived from the old device id is stored under its own key and does not follow
// this change.
void Identifys::DeviceId(const std::string& value) {
    cached_->deviceId = value;
    StoreOrDelete(DeviceIdKey, value);
}

std::string Identifys::InstallId() {
    if (cached_->installId.empty()) {
        cached_->installId = Stored(InstallIdKey);
        if (cached_->installId.empty()) {
            cached_->installId = NewIdHex();
            Prefs::SetString(InstallIdKey, cached_->installId);
            SaveIfOpen();
        }
    }
    return cached_->installId;
}

// With no user id stored and a special device id, the first read copies that value into the user
// id, so both get cleared here.
void Identifys::UnSetId() {
    if (UserId() == specialMD5) UserId("");
    if (DeviceId() == specialMD5) DeviceId("");
}

bool Identifys::CheckId() {
    return UserId() == specialMD5 || DeviceId() == specialMD5;
}

#pragma once
#include <string>

#include "engine/scene/PerWorld.h"

// The installation's identifiers, each cached in memory and kept under a global preference key.
// An empty value means "none": reading one that is empty falls back to the store, then to its
// derivation; writing an empty one deletes its key.
class Identifys {
public:
    static inline const std::string UserIdKey = "VN_UserId";
    static inline const std::string DeviceIdKey = "DeviceId";
    static inline const std::string InstallIdKey = "InstallId";
    // An identifier value that counts as no identifier.
    static inline const std::string specialMD5 = "cd9e459ea708a948d5c2f5a6ca8838cf";

    // Defaults to the device id (stored then), so a device that never signed in speaks for the
    // account named by its device id.
    static std::string UserId();
    static void UserId(const std::string& value);
    // 32 characters from the platform's device identifier.
    static std::string DeviceId();
    static void DeviceId(const std::string& value);
    // 32 lower-case hex digits of a random 128-bit id, made once per installation.
    static std::string InstallId();

    // Clears a user id, then a device id, that equals specialMD5; both are derived again on their
    // next read.
    static void UnSetId();
    static bool CheckId();

    // The device id made from a platform identifier: dashes removed, cut or padded with '0' to 32
    // characters. An identifier that names no device (empty, or specialMD5) gets a random id, so
    // such devices do not all share one.
    static std::string DeriveDeviceId(const std::string& platformIdentifier);

private:
    struct Cached {
        std::string userId, deviceId, installId;
    };
    static inline engine::PerWorld<Cached> cached_;
};

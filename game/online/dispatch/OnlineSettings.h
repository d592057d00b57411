#pragma once
#include "game/online/wire/Wire.h"

// The game settings' DES choice for the server's bodies and the pending-request files.
namespace OnlineSettings {
// Plain when the settings cannot be read.
Wire::Cipher Cipher();
// Says once, at start-up, that the key is too short to encrypt (bodies and files then go plain);
// requests never say it again. Returns whether the cipher is usable.
bool ReportCipher();
}  // namespace OnlineSettings

// DES-CBC: any cipher text decrypts or fails with one of the documented errors, and any text
// encrypts and decrypts back to itself.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/base/Errors.h"
#include "game/core/crypto/DESEncryption.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string key = "fuzz-key";
    try {
        DESEncryption::Decrypt(text, key);
    } catch (const KV::FormatError&) {
    } catch (const KV::CryptographicError&) {
    }
    try {
        DESEncryption::Decrypt(std::vector<std::uint8_t>(data, data + size), key);
    } catch (const KV::CryptographicError&) {
    }
    if (text.empty()) return 0;  // returned as it is, not encrypted
    const std::string sealed = DESEncryption::Encrypt(text, key);
    const std::vector<std::uint8_t> bytes = DESEncryption::Decrypt(
        [&] {
            std::vector<std::uint8_t> raw;
            for (std::size_t i = 0; i + 1 < sealed.size(); i += 2)
                raw.push_back(static_cast<std::uint8_t>(std::stoi(sealed.substr(i, 2), nullptr, 16)));
            return raw;
        }(),
        key);
    if (std::string(bytes.begin(), bytes.end()) != text) __builtin_trap();
    return 0;
}

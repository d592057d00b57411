#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// DES-CBC with PKCS#7 padding; key and IV are both the first 8 characters of the key text.
// Cipher text travels as upper-case hex.
class DESEncryption {
public:
    // Upper-case hex of the cipher bytes; an empty text is returned as it is.
    static std::string Encrypt(const std::string& data, std::string_view key);
    // Reads hex of either case (a trailing odd digit is ignored); an empty text is returned as it is.
    // Throws KV::ArgumentError (key shorter than 8), KV::FormatError (not hex) and
    // KV::CryptographicError (bad length, bad padding, or bytes that are no UTF-8 text: a wrong key).
    static std::string Decrypt(const std::string& data, std::string_view key);
    // The plain bytes, padding removed. Throws like the text form.
    static std::vector<std::uint8_t> Decrypt(const std::vector<std::uint8_t>& dataByteArray,
                                             std::string_view key);
};

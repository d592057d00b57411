/*
 * Encrypts text to hex and decrypts it again, using Nettle's DES in CBC mode. Encrypt pads and
 * enciphers the bytes, then writes them as hex; the text form of Decrypt reads the hex, calls
 * DecryptBytes and accepts only UTF-8. The byte form uses DecryptBytes alone. Every call builds
 * its own Cipher, so no state passes from one call to the next, and equal text and key give equal
 * output.
 */
#include "game/core/crypto/DESEncryption.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <array>

#include "engine/base/Text.h"
#include "game/core/base/Errors.h"

namespace {

using Block = std::array<std::uint8_t, DES_BLOCK_SIZE>;

// The first 8 UTF-16 units of the key, each outside ASCII written as '?'.
Block KeyBytes(std::string_view key) {
    // Length is counted in UTF-16 units, so a character outside the basic plane counts as two and
    // yields two '?' bytes.
    std::u16string units = engine::ToUtf16(key);
    if (units.size() < DES_BLOCK_SIZE)
        throw KV::ArgumentError("DES key text must have at least 8 characters");
    Block out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = units[i] < 0x80 ? static_cast<std::uint8_t>(units[i]) : '?';
    return out;
}

// Good for one pass only: the CBC functions overwrite iv with the last cipher block as they run.
struct Cipher {
    des_ctx ctx;
    Block iv;
    explicit Cipher(std::string_view key) {
        iv = KeyBytes(key);
        // Weak keys still work in this cipher; only the parity bits are ignored.
        des_set_key(&ctx, iv.data());
    }
};

std::vector<std::uint8_t> EncryptBytes(const std::uint8_t* data, std::size_t size, std::string_view key) {
    Cipher c(key);
    // The padding is 1 to 8 bytes, never none: 5 bytes of data get three bytes of value 3, and 8
    // bytes get a whole extra block of 8s. The last byte can therefore always be read as the
    // count.
    std::size_t pad = DES_BLOCK_SIZE - size % DES_BLOCK_SIZE;
    std::vector<std::uint8_t> buf(data, data + size);
    buf.insert(buf.end(), pad, static_cast<std::uint8_t>(pad));
    cbc_encrypt(&c.ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, c.iv.data(),
                buf.size(), buf.data(), buf.data());
    return buf;
}

std::vector<std::uint8_t> DecryptBytes(const std::vector<std::uint8_t>& data, std::string_view key) {
    Cipher c(key);
    // CBC works on whole blocks only, and the empty case must be ruled out for buf.back() below.
    if (data.empty() || data.size() % DES_BLOCK_SIZE != 0)
        throw KV::CryptographicError("DES cipher data length " + std::to_string(data.size()) +
                                     " is not a positive multiple of 8");
    std::vector<std::uint8_t> buf(data.size());
    cbc_decrypt(&c.ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, c.iv.data(),
                data.size(), buf.data(), data.data());
    std::size_t pad = buf.back();
    // The range is checked before the loop, so its index stays inside the buffer, which holds at
    // least 8 bytes. An ending of 03 03 03 is accepted and cut off; 02 03 03 is refused.
    bool ok = pad >= 1 && pad <= DES_BLOCK_SIZE;
    for (std::size_t k = 1; ok && k <= pad; ++k) ok = buf[buf.size() - k] == pad;
    if (!ok) throw KV::CryptographicError("DES padding is invalid (wrong key or damaged data)");
    buf.resize(buf.size() - pad);
    return buf;
}

bool IsUtf8(const std::vector<std::uint8_t>& s) {
    std::size_t i = 0, n = s.size();
    while (i < n) {
        std::uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        std::uint32_t cp;
        // C0 and C1 could only begin overlong forms, F5 and above only values past U+10FFFF, and
        // 80 to BF are continuation bytes, so none of them may lead.
        if (c >= 0xC2 && c <= 0xDF)
            len = 2, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4, cp = c & 0x07;
        else
            return false;
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string DESEncryption::Encrypt(const std::string& data, std::string_view key) {
    if (data.empty()) return data;
    auto bytes = EncryptBytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), key);
    return engine::HexUpper(bytes);
}

std::string DESEncryption::Decrypt(const std::string& data, std::string_view key) {
    if (data.empty()) return data;
    KeyBytes(key);  // a short key is an argument error before anything else
    // A single digit gives no bytes at all, which DecryptBytes then refuses for its length.
    std::vector<std::uint8_t> bytes(data.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int hi = HexDigit(data[2 * i]), lo = HexDigit(data[2 * i + 1]);
        if (hi < 0 || lo < 0)
            throw KV::FormatError("DES cipher text has a pair that is not hexadecimal: \"" +
                                  data.substr(2 * i, 2) + "\"");
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    auto plain = DecryptBytes(bytes, key);
    // The padding alone lets about one wrong key in 256 through; garbage is rarely valid UTF-8.
    if (!IsUtf8(plain))
        throw KV::CryptographicError("DES decrypted data is not UTF-8 text (wrong key or damaged data)");
    return std::string(plain.begin(), plain.end());
}

// The result may be any bytes, so there is no UTF-8 test; empty input throws here, while the text
// form returns it unchanged.
std::vector<std::uint8_t> DESEncryption::Decrypt(const std::vector<std::uint8_t>& dataByteArray,
                                                 std::string_view key) {
    return DecryptBytes(dataByteArray, key);
}

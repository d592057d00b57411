/*
 * Switches the current account, tests text for a mobile number and turns error replies into
 * dialogs. SwitchAccount changes or forgets the stored id first and reloads the sign-in scene
 * last. IsPhoneNumber decodes the text through NextCodePoint and puts its last nine characters to
 * IsDecimalDigit. Both dialog functions rely on ReadError to tell a JSON array from other text,
 * and they share the same dialog options.
 */
#include "game/online/binding/AccountUtils.h"

#include <algorithm>
#include <array>

#include "game/core/base/MyDebug.h"
#include "game/core/json/KVUtils.h"
#include "game/data/local/Identifys.h"
#include "game/data/seams/PageController.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/online/queue/Server.h"

namespace {

// The zero of every run of ten decimal digits (Unicode 15).
constexpr std::array<char32_t, 68> kDigitZeros = {
    0x30,    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,
    0xC66,   0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0};

// The next code point of UTF-8 text; an invalid byte reads as U+FFFD and moves one byte on.
char32_t NextCodePoint(const std::string& s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte tell how many continuation bytes follow; -1 marks a byte that
    // can't start a sequence.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return extra == 0 ? b : 0xFFFD;
    }
    // The mask strips the length marker from the lead byte. For D9 A3, 0xD9 & 0x1F is 0x19, and
    // adding the low six bits of 0xA3 gives 0x663.
    char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        const auto cont = static_cast<unsigned char>(s[i + k]);
        if ((cont >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (cont & 0x3F);
    }
    i += extra + 1;
    return c;
}

struct ErrorPair {
    bool isArray = false;
    std::string message;
};

ErrorPair ReadError(const std::string& text) {
    // Parsing with exceptions off turns malformed text into a discarded value, which is no array
    // and so takes the same way out as valid JSON of another kind.
    const Json doc = Json::parse(text, nullptr, false);
    if (!doc.is_array()) return {};
    const std::string code = doc.size() > 0 ? KV::Utils::TextOf(doc[0]) : "";
    std::string message = doc.size() > 1 ? KV::Utils::TextOf(doc[1]) : "";
    if (code != "1" && code != "0") message = LanguageManager::Text(code);
    return {true, message};
}

Json Options() {
    return Json{{"block", true}, {"closeVisible", false}};
}

}  // namespace

void AccountUtils::SwitchAccount(const std::optional<std::string>& newUserId) {
    if (newUserId && !newUserId->empty()) {
        // A refused id must leave before the reload, or the sign-in would run again for the old
        // account.
        if (!Server::SwitchUser(*newUserId)) return;
    } else {
        Server::ClearRPCData();
        Identifys::UserId("");
    }
    ClearStaleRecord();
    RPCModelServer::reloadSignIn();
}

bool AccountUtils::IsDecimalDigit(char32_t c) {
    // The nearest zero at or below c decides: for 0x663 that is 0x660, and the distance 3 is below
    // 10. The search needs kDigitZeros sorted in ascending order.
    auto it = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), c);
    return it != kDigitZeros.begin() && c - *(it - 1) < 10;
}

bool AccountUtils::IsPhoneNumber(const std::string& phoneNumber) {
    size_t i = 0;
    // "1+" can only take every leading 1, and one char of "[3-8]+" leaves the most digits after it.
    while (i < phoneNumber.size() && phoneNumber[i] == '1') ++i;
    if (i == 0 || i >= phoneNumber.size() || phoneNumber[i] < '3' || phoneNumber[i] > '8') return false;
    ++i;
    // In "13800000000" the 1 and the 3 are used up above, and the nine digits "800000000" remain.
    // Text after the ninth digit is not looked at.
    for (int digits = 0; digits < 9; ++digits) {
        if (i >= phoneNumber.size() || !IsDecimalDigit(NextCodePoint(phoneNumber, i))) return false;
    }
    return true;
}

void AccountUtils::ShowLeanCloudErrorMsg(const std::string& text, std::function<void()> callback) {
    ErrorPair error = ReadError(text);
    if (!error.isArray) {
        // The text is the account service's error, never a password: safe to log.
        MyDebug::Debug::Log("text=" + text);
        error.message = "WrongUserNameOrPassword";
    }
    DialogFront::Show("Error", error.message, "OK", std::move(callback), Options());
}

void AccountUtils::ShowLeanCloudErrorMsg2(const std::string& text, std::function<void()> callback) {
    // Here the callback means "try again", so with an error array it hangs on the second button
    // and "Cancel" does nothing more.
    const ErrorPair error = ReadError(text);
    if (error.isArray)
        DialogFront::Show("Error", error.message, "Cancel", nullptr, "Retry", std::move(callback), Options());
    else
        DialogFront::Show("ConnectFailed", "ConnectFailedMsg", "OK", std::move(callback), Options());
}

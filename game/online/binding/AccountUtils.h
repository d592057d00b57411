#pragma once
#include <functional>
#include <optional>
#include <string>

// The account functions of "KV.Utils": the one account switch, the mobile-number test and the
// error dialogs of the phone-number account service.
class AccountUtils {
public:
    // Empties the in-memory queue (the files stay), makes the id current (none: the stored id is
    // forgotten and the device id speaks again) and reloads the sign-in scene. An id that is no
    // plain file name is refused with a log, and nothing changes.
    static void SwitchAccount(const std::optional<std::string>& newUserId);
    static void ClearStaleRecord() {}
    // "^1+[3-8]+\d{9}" at the start of the text, \d being any Unicode decimal digit.
    static bool IsPhoneNumber(const std::string& phoneNumber);
    // Whether the code point is a Unicode decimal digit (general category Nd).
    static bool IsDecimalDigit(char32_t c);
    // A JSON [code, message]: the message for codes "0" and "1", else the code's text; anything
    // else: "WrongUserNameOrPassword". One blocking button.
    static void ShowLeanCloudErrorMsg(const std::string& text, std::function<void()> callback);
    // The same with "Cancel" and "Retry" (the callback); anything else: the connect-failed dialog.
    static void ShowLeanCloudErrorMsg2(const std::string& text, std::function<void()> callback);
};

#pragma once
#include <string>
#include <string_view>

class EncryptionUtils {
public:
    // 32 lower-case hex digits of the MD5 of the text's UTF-8 bytes.
    static std::string Md5Sum(std::string_view strToEncrypt);
};

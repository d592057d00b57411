#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

// Whole-file text reading and writing. Failures are logged, never raised.
class TextFileHelper {
public:
    // Probed in this order by the *IgnoreSuffix operations.
    static inline const std::array<std::string_view, 4> ConfigFileExt{".txt", ".xml", ".json", ""};

    // Creates or truncates the file and writes the text as UTF-8 (no byte-order mark).
    static bool SaveTextToFile(const std::string& path, std::string_view text);
    // The file's text; a missing file is created empty (and reads as ""). UTF-8 unless the file
    // starts with a UTF-16 or UTF-32 byte-order mark; a UTF-8 mark is dropped.
    static std::optional<std::string> ReadTextFromFile(const std::string& path);
    static std::optional<std::string> ReadTextFromFileIgnoreSuffix(const std::string& path);
    static bool IsFileExist(const std::string& path);
    static bool IsFileExistIgnoreSuffix(const std::string& path);
};

#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The folder of files named from outside (the download cache): `downloads/` of the user folder, so
// their names never meet the user's own files. Every file operation takes a plain file name inside
// the root; an empty name, ".", "..", an absolute name, or one containing '/', '\\' or a NUL byte
// throws std::invalid_argument naming it, so names that come from outside cannot escape the folder.
//
// Errors: operations that change the folder throw std::runtime_error on failure (see
// AtomicWriteFile for what a failed write leaves behind); reads return std::nullopt. Using the
// folder before SetRoot throws std::logic_error.
class DataFolder {
public:
    // $XDG_DATA_HOME/skirmish when that is set to an absolute path, else ~/.local/share/skirmish.
    static std::filesystem::path DefaultRoot();

    // Creates the folder (with parents) when missing; throws std::runtime_error if it cannot.
    static void SetRoot(const std::filesystem::path& dir);
    // Empty before SetRoot.
    static std::filesystem::path Root();

    // Throws std::invalid_argument when `name` is not a plain file name.
    static void CheckName(std::string_view name);
    // The same check as an answer.
    static bool IsPlainName(std::string_view name);
    static std::filesystem::path PathOf(std::string_view name);

    // std::nullopt when the file is missing or cannot be read.
    static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view name);
    static std::optional<std::string> ReadText(std::string_view name);

    // Atomic replace of the whole file.
    static void WriteBytes(std::string_view name, std::span<const std::uint8_t> bytes);
    static void WriteText(std::string_view name, std::string_view text);

    // Returns false when there was no such file.
    static bool Delete(std::string_view name);
    // Replaces `to` when it exists; throws when `from` is missing.
    static void Rename(std::string_view from, std::string_view to);
    static bool Exists(std::string_view name);

    // Names of the regular files in the root, sorted; empty when the folder cannot be read.
    static std::vector<std::string> ListFiles();
};

}  // namespace engine

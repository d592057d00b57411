#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reading the data package: a zip archive whose entries are stored by a short name.
class ConfigFileArchive {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    using Entries = std::map<std::string, Bytes>;

    // Far above any real package; they bound what an archive can make the game hold in memory.
    static constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{64} << 20;
    static constexpr std::uint64_t kMaxTotalBytes = std::uint64_t{256} << 20;

    // The entry path's last part without its last extension: "tables/unitInfo.json" gives "unitInfo",
    // "luaScript_main.lua.txt" gives "luaScript_main.lua", a folder entry "dir/" gives "".
    static std::string EntryName(std::string_view path);

    // Empty when the reader takes the entry path, else why not: a ".." part, a leading "/", a
    // backslash or a drive letter would point outside the package.
    static std::string PathProblem(std::string_view path);

    // An entry's bytes as the UTF-8 text the table store hands out: sequences that are no UTF-8
    // become U+FFFD.
    static std::string EntryText(std::span<const std::uint8_t> bytes);

    // Every entry, whole and uncompressed; of two entries with the same name the later one in the
    // archive wins. Throws std::runtime_error when the archive or any entry cannot be read, when an
    // entry path is refused, when two entries share bytes of the archive, or when an entry inflates
    // to more than kMaxEntryBytes or all of them to more than kMaxTotalBytes (counted as inflated,
    // whatever sizes the archive declares), so a caller never sees part of an archive.
    static Entries Unpack(std::span<const std::uint8_t> archive);
};

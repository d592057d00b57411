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

    // The entry path's last part without its last extension: "tables/unitInfo.json" gives "unitInfo",
    // "luaScript_main.lua.txt" gives "luaScript_main.lua", a folder entry "dir/" gives "".
    static std::string EntryName(std::string_view path);

    // Every entry, whole and uncompressed; of two entries with the same name the later one in the
    // archive wins. Throws std::runtime_error when the archive or any entry cannot be read, so a
    // caller never sees part of an archive.
    static Entries Unpack(std::span<const std::uint8_t> archive);
};

#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace engine {

// Replaces the file at `path` with `bytes` so that a reader or a crash sees either the old content
// or the new one, never a mix: the bytes go to "<path>.tmp-<random>" in the same folder, which is
// flushed, synced and renamed over the target, then the folder itself is synced.
//
// Throws std::runtime_error on failure. If the failure happens before the rename, the old file is
// untouched and the temp file is removed. If only the final folder sync fails, the new content is
// already in place (the message says so) but its survival across a power loss is not guaranteed.
void AtomicWriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void AtomicWriteFile(const std::filesystem::path& path, std::string_view text);

// Syncs a folder so that renames, creations and removals inside it are durable.
// Throws std::runtime_error on failure; file systems that cannot sync folders are accepted.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace engine

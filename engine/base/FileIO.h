#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// The whole content of a file, as stored. Throws std::runtime_error "<path>: <why>" when it cannot
// be read, saying plainly when the path names a folder.
std::string ReadFileText(const std::string& path);

// Creates or truncates the file and writes the bytes, checking every write and the close. Throws
// std::runtime_error "<path>: <why>" on failure, after removing what was written to a regular file
// (a device or pipe is left alone). Not atomic: see engine/storage/AtomicFile.h for that.
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace engine

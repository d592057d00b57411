#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// The whole content of a file, as stored. Throws std::runtime_error "<path>: <why>" when it cannot
// be read, saying plainly when the path names a folder.
std::string ReadFileText(const std::string& path);

// The whole content of a regular file of at most `maxBytes` bytes, for files named from outside.
// Throws std::runtime_error "<path>: <why>": "is a folder, not a file", "is not a regular file"
// (devices, pipes, sockets: nothing is read from them), "is larger than <size>", or a link's dangling
// target, besides the system's reasons.
std::string ReadRegularFile(const std::string& path, std::size_t maxBytes);

// The checks of ReadRegularFile without reading: throws the same errors.
void CheckRegularFile(const std::string& path, std::size_t maxBytes);

// "is a symbolic link to '<target>', which does not exist" when `path` is such a link; else empty.
std::string DanglingLinkNote(const std::string& path);

// "4 MiB", "1000 bytes".
std::string SizeText(std::size_t bytes);

// Creates or truncates the file and writes the bytes, checking every write and the close. Throws
// std::runtime_error "<path>: <why>" on failure, after removing what was written to a regular file
// (a device or pipe is left alone). Not atomic: see engine/storage/AtomicFile.h for that.
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace engine

// The data package reader on any bytes: every entry whole, or an error and nothing.
#include <cstdint>
#include <span>
#include <stdexcept>

#include "game/data/store/ConfigFileArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        ConfigFileArchive::Unpack(std::span<const std::uint8_t>(data, size));
    } catch (const std::runtime_error&) {
    }
    return 0;
}

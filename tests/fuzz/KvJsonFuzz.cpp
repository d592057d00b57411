// The game's own JSON reader and writer: any text reads as a value or null, what is written reads
// back as a value, and writing what was read back changes nothing more (the first trip may settle a
// number: -0.0 is written "-0", which reads back as the integer 0), and the pretty printer takes
// any text.
#include <cstdint>
#include <string_view>

#include "game/core/json/KVJsonHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json value = KVJsonHelper::Deserialize(text);
    const std::string written = KVJsonHelper::Serialize(value);
    const Json back = KVJsonHelper::Deserialize(written);
    if (back.is_null() != value.is_null()) __builtin_trap();
    const std::string again = KVJsonHelper::Serialize(back);
    if (KVJsonHelper::Serialize(KVJsonHelper::Deserialize(again)) != again) __builtin_trap();
    KVJsonHelper::FormatJson(text);
    return 0;
}

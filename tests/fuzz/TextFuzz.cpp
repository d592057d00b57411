// CSV tables and the text-to-value helpers on any text.
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "game/core/text/CSVParse.h"
#include "game/core/text/StringExtensions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The grid goes on as it was split, so uneven or empty rows reach the dictionary step too.
    // Nothing here is caught: an exception from one of these calls ends the run as a failure.
    CSVParse::ArrayToDictionary(CSVParse::SplitCsvGrid(text));
    CSVParse::SplitCsvLine(text);
    StringExtensions::ToVector3(text);
    StringExtensions::ToVector2(text);
    StringExtensions::ToColor(text);
    return 0;
}

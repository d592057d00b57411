#pragma once
#include <cstdint>
#include <string_view>

// Invariant number parsing as the game's tables and server texts expect it: blanks around the
// number allowed, one leading sign, "." as the only decimal mark, no thousands marks, no hex.
namespace KV::NumberParse {

enum class Status { Ok, Format, Overflow };

template <typename T>
struct Result {
    Status status = Status::Format;
    T value{};
    bool ok() const { return status == Status::Ok; }
};

// [blanks][sign]digits[blanks]
Result<std::int32_t> Int32(std::string_view text);
Result<std::int64_t> Int64(std::string_view text);
// [blanks][sign](digits[.[digits]] | .digits)[(e|E)[sign]digits][blanks]; too large is Overflow,
// too small gives zero.
Result<float> Float(std::string_view text);
Result<double> Double(std::string_view text);

}  // namespace KV::NumberParse

#pragma once
#include <stdexcept>

// Failures the game's readers and helpers raise to their callers.
namespace KV {

// A text that is not a number, a boolean or a hex pair.
struct FormatError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};
// A number outside the range of its target type.
struct OverflowError : std::overflow_error {
    using std::overflow_error::overflow_error;
};
// A value of a shape the target cannot take (a list where a number is needed).
struct InvalidCastError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A bad argument: a key text too short, a name that is no member of an enumeration.
struct ArgumentError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};
// Cipher data that cannot be decrypted: bad length, bad padding, wrong key.
struct CryptographicError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace KV

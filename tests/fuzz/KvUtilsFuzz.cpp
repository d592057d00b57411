// Typed reading (KV::Utils) of any JSON value into every kind of target, and of any text into
// vectors and rotations: a value, absent, or one of the documented errors.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/base/Errors.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/json/KVUtils.h"

namespace {

template <typename T>
void Read(const Json& node) {
    try {
        KV::Utils::ReadType<T>(node);
    } catch (const KV::FormatError&) {
    } catch (const KV::OverflowError&) {
    } catch (const KV::InvalidCastError&) {
    } catch (const KV::ArgumentError&) {
    }
}

template <typename... T>
void ReadAll(const Json& node) {
    (Read<T>(node), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json node = KVJsonHelper::Deserialize(text);
    ReadAll<int, float, double, bool, std::string, engine::Vector3, engine::Quaternion, KV::List<int>,
            KV::List<std::string>, KV::Array<float>, KV::Array<bool>, KV::Dict<int>, KV::Dict<std::string>,
            KV::Dict<std::optional<KV::List<float>>>, KV::Dict<std::optional<KV::Dict<int>>>,
            KV::Dict<std::optional<KV::Dict<std::optional<KV::List<std::string>>>>>>(node);
    for (auto parse : {+[](std::string_view t) { KV::Utils::ParseVector3(t); },
                       +[](std::string_view t) { KV::Utils::ParseQuaternion(t); }}) {
        try {
            parse(text);
        } catch (const KV::FormatError&) {
        } catch (const KV::OverflowError&) {
        }
    }
    return 0;
}

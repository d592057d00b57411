#pragma once
// The members of an enumeration that KV::Utils::ReadType can read by name, declared only: a header
// that names its enumeration's members includes this, the readers include game/core/json/KVUtils.h.
//
// Specialise it per enumeration:
//   template <> struct KV::EnumMembers<Mode> {
//       static constexpr std::pair<std::string_view, Mode> members[] = {{"Train", Mode::Train}, ...};
//   };
namespace KV {
template <typename E>
struct EnumMembers;
}  // namespace KV

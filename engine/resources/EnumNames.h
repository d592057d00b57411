#pragma once
// The names an enum field is written with, declared only: a header that names its enum's values
// includes this, and the code that registers the field includes engine/resources/Fields.h.
//
// Specialise for an enum to make it a field kind, with its names in declaration order:
//   template <> struct engine::EnumNames<Team> {
//       static constexpr std::pair<Team, const char*> values[] = {{Team::A, "A"}, {Team::B, "B"}};
//   };
namespace engine {
template <typename E>
struct EnumNames;
}  // namespace engine

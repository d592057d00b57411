#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Named sorting layers, drawn back to front in list order. The list comes from
// <content>/settings/sorting_layers.json (a JSON list of names) on first use in a World; "Default"
// is always there (at the front when the file leaves it out), and is all there is without the file.
class SortingLayers {
public:
    static const std::vector<std::string>& Names();
    // Position in the list; an unknown name counts as "Default" and is logged once per World.
    static int Rank(std::string_view name);
    // Replaces the list for this World (tests, or a game that keeps its layers elsewhere).
    static void Set(std::vector<std::string> names);
};

}  // namespace engine

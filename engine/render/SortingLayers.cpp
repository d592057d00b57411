/*
 * Turns sorting layer names into ranks, which are positions in a list kept per World. Names and
 * Rank go through Loaded, which reads the settings file once; Set fills the same table and marks
 * it loaded, so the file is not read over it later. Both ways of filling the table pass through
 * WithDefault, and Rank's fallback depends on that.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/PerWorld.h"

namespace engine {
namespace {

struct Table {
    std::vector<std::string> names;
    std::set<std::string, std::less<>> warned;
    bool loaded = false;
};
PerWorld<Table> g_table;

// A list of "Back" and "Front" becomes "Default", "Back", "Front", with ranks 0, 1 and 2.
std::vector<std::string> WithDefault(std::vector<std::string> names) {
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    return names;
}

std::vector<std::string> ReadFile() {
    const std::string file = Resources::ContentDir() + "/settings/sorting_layers.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Parsing without exceptions: broken JSON yields a discarded value, which is not an array and
    // so reaches the error below.
    Json doc = Json::parse(text, nullptr, false);
    std::vector<std::string> names;
    if (doc.is_array() && std::all_of(doc.begin(), doc.end(), [](const Json& j) { return j.is_string(); })) {
        for (const Json& j : doc) names.push_back(j.get<std::string>());
    } else {
        Log::Error(file + ": expected a list of sorting layer names");
    }
    return names;
}

Table& Loaded() {
    Table& t = *g_table;
    if (!t.loaded) {
        t.names = WithDefault(ReadFile());
        t.loaded = true;
    }
    return t;
}

}  // namespace

const std::vector<std::string>& SortingLayers::Names() {
    return Loaded().names;
}

int SortingLayers::Rank(std::string_view name) {
    Table& t = Loaded();
    for (size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == name) return static_cast<int>(i);
    // Only a newly inserted name warns, so one looked up every frame does not flood the log.
    if (t.warned.emplace(name).second)
        Log::Warning("Unknown sorting layer \"" + std::string(name) + "\"; drawn as Default");
    return Rank("Default");
}

void SortingLayers::Set(std::vector<std::string> names) {
    Table& t = *g_table;
    t.names = WithDefault(std::move(names));
    t.loaded = true;
}

}  // namespace engine

/*
 * Runs the game's settings, audio table and data package sources through the game's own readers
 * and turns what those throw or return into entries of one problem list. The three checks keep no
 * data between them, but the audio check redirects the shared resource folder while it runs and
 * then puts it back. A constant at the end registers all three with the engine during static
 * initialisation.
 */
#include "game/data/content/GameContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "engine/resources/ContentCheck.h"
#include "engine/resources/Resources.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "game/core/sound/AudioClipHelper.h"
#include "game/core/text/CSVParse.h"
#include "game/data/settings/GameConfig.h"
#include "game/data/store/ConfigFileArchive.h"

namespace fs = std::filesystem;

namespace {

// False unless `file` is a regular file, so a folder or a missing path never reaches the stream.
// Binary mode keeps the bytes as stored, without line-ending conversion.
bool ReadBytes(const fs::path& file, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

// A member name as a JSON pointer token.
std::string PointerTo(const std::string& key) {
    // Escaping is one pass over the key, so the "~" of a new "~1" is not escaped again: "a/b~c"
    // gives "/a~1b~0c".
    std::string out = "/";
    for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
}

// Every regular file below `root`, as "/"-separated paths relative to it, sorted like packdata.
std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), root).generic_string());
    // The order of the walk is unspecified; DataPackSources needs a fixed one to tell which of two
    // sources with the same entry name comes last.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

namespace GameContentCheck {

void Settings(const std::string& contentDir, std::vector<engine::ContentProblem>& problems) {
    const std::string config = contentDir + "/settings/GameConfig.json";
    std::string text;
    if (!ReadBytes(config, text)) {
        problems.push_back({config, "", "missing: the game cannot start without its settings"});
    } else {
        try {
            // Called for what it throws; the result is dropped. CurrentConfig is included so that
            // a fault in choosing the current record is reported as well as a parse fault.
            GameConfig::FromText(text).CurrentConfig();
        } catch (const std::exception& e) {
            problems.push_back({config, "", e.what()});
        }
    }

    const std::string layers = contentDir + "/" + PhysicsLayerTable::kSettingsPath;
    try {
        PhysicsLayerTable::Load(layers);
    } catch (const std::exception& e) {
        std::string why = e.what();
        // The problem already carries the file, so a message that starts with the path loses that
        // prefix; the 2 covers the colon and the space.
        if (why.rfind(layers + ": ", 0) == 0) why.erase(0, layers.size() + 2);
        problems.push_back({layers, "", why});
    }
}

void AudioTable(const std::string& contentDir, std::vector<engine::ContentProblem>& problems) {
    const std::string file = contentDir + "/resources/Audio/AudioConfig.json";
    // The checker points the resource store at the folder it checks.
    const std::string saved = engine::Resources::ContentDir();
    // Load below takes paths without the content folder, so the shared setting must name
    // `contentDir` first. `restore` puts the old value back on every way out, an exception
    // included.
    engine::Resources::SetContentDir(contentDir);
    struct Restore {
        std::string dir;
        ~Restore() { engine::Resources::SetContentDir(dir); }
    } restore{saved};

    AudioConfigData table{AudioConfigData::Empty{}};
    for (const auto& [id, problem] : table.Read())
        problems.push_back({file, id.empty() ? "" : PointerTo(id), problem});
    for (const auto& [id, path] : table.audioClipPathDic()) {
        // The order of the tests matters: Load only gets a path that is not empty and has passed
        // IsValidPath. The cast gives null both when nothing was loaded and when the resource is
        // of another type.
        if (path.empty()) {
            problems.push_back({file, PointerTo(id), "no clip path"});
        } else if (!engine::Resources::IsValidPath(path)) {
            problems.push_back(
                {file, PointerTo(id), "the clip path \"" + path + "\" leaves the resources folder"});
        } else if (!std::dynamic_pointer_cast<const engine::AudioClip>(engine::Resources::Load(path))) {
            problems.push_back({file, PointerTo(id), "no audio clip at \"" + path + "\""});
        }
    }
}

void DataPackSources(const std::string& contentDir, std::vector<engine::ContentProblem>& problems) {
    const fs::path root = fs::path(contentDir) / "datapack";
    const std::vector<std::string> sources = FilesBelow(root);
    // FilesBelow also returns an empty list for a missing folder, so both cases end here.
    if (sources.empty()) {
        problems.push_back({root.string(), "", "no data package sources"});
        return;
    }
    std::map<std::string, std::string> lastOf;
    std::uint64_t total = 0;
    for (const std::string& rel : sources) {
        const std::string file = (root / rel).string();
        auto problem = [&](const std::string& message) { problems.push_back({file, "", message}); };
        // A refused path is left out of everything below, the entry names and the total size
        // included.
        if (std::string why = ConfigFileArchive::PathProblem(rel); !why.empty()) {
            problem("the package reader refuses this entry path: " + why);
            continue;
        }
        const std::string name = ConfigFileArchive::EntryName(rel);
        // `lastOf` holds the latest source for each entry name. If a, b and c all give one name, b
        // is reported against a, and c against b.
        if (auto [it, first] = lastOf.try_emplace(name, rel); !first) {
            problem("becomes the entry \"" + name + "\" as " + it->second +
                    " does; the game keeps only this one");
            it->second = rel;
        }
        std::error_code ec;
        const std::uint64_t size = fs::file_size(root / rel, ec);
        total += size;
        // An oversized source still counts towards `total`, but its content is not read. Shifting
        // by 20 turns bytes into MiB: 3145728 >> 20 is 3.
        if (size > ConfigFileArchive::kMaxEntryBytes) {
            problem("larger than the " + std::to_string(ConfigFileArchive::kMaxEntryBytes >> 20) +
                    " MiB the game reads of an entry");
            continue;
        }

        const std::string ext = fs::path(rel).extension().string();
        // The comparison is case-sensitive; files with other extensions get only the path, name
        // and size checks.
        if (ext != ".json" && ext != ".csv") continue;
        std::string bytes;
        if (!ReadBytes(root / rel, bytes)) {
            problem("cannot be read");
            continue;
        }
        const std::string text =
            ConfigFileArchive::EntryText({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        if (ext == ".json") {
            // The two readers signal failure differently: a null value here, an exception from
            // SplitCsvGrid below.
            if (KVJsonHelper::Deserialize(text).is_null()) problem("not a JSON table the game reads");
        } else {
            try {
                CSVParse::SplitCsvGrid(text);
            } catch (const std::exception& e) {
                problem(e.what());
            }
        }
    }
    if (total > ConfigFileArchive::kMaxTotalBytes)
        problems.push_back({root.string(), "",
                            "the sources are larger than the " +
                                std::to_string(ConfigFileArchive::kMaxTotalBytes >> 20) +
                                " MiB the game reads of a package"});
}

}  // namespace GameContentCheck

namespace {

[[maybe_unused]] const bool registered = [] {
    engine::AddContentCheck("game settings", engine::ContentFolderCheck(GameContentCheck::Settings));
    engine::AddContentCheck("audio table", engine::ContentFolderCheck(GameContentCheck::AudioTable));
    engine::AddContentCheck("data package sources",
                            engine::ContentFolderCheck(GameContentCheck::DataPackSources));
    return true;
}();

}  // namespace

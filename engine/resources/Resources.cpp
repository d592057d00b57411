/*
 * Turns resource paths and scene names into files under the content directory, and those into
 * resource objects or live scenes. Load takes the first fitting file and lets its extension pick
 * the reader; templates go through a document cache checked against the file's time and size.
 * Install hooks scene loading into a world: the preparer reads a scene and loads its templates
 * step by step, and LoadSceneFile then takes that prepared document if it still matches the file,
 * or reads the file itself. Content problems are collected in lists and logged.
 */
#include "engine/resources/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Document.h"
#include "engine/resources/MediaInfo.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The one content directory of the process, shared by all worlds. There is no lock around it, so
// it should be set before other threads load anything.
std::string& ContentDirRef() {
    static std::string dir = "content";
    return dir;
}

struct Extension {
    const char* ext;
    ResourceKind kind;
};
// Resolution order of an untyped load.
constexpr Extension kExtensions[] = {
    {".json", ResourceKind::Template}, {".txt", ResourceKind::TextAsset}, {".png", ResourceKind::Texture},
    {".svg", ResourceKind::Texture},   {".ogg", ResourceKind::AudioClip}, {".wav", ResourceKind::AudioClip},
    {".ttf", ResourceKind::Font},      {".otf", ResourceKind::Font},      {".ttc", ResourceKind::Font},
};

bool Fits(const Extension& e, ResourceKind kind) {
    if (kind == ResourceKind::Any || e.kind == kind) return true;
    return kind == ResourceKind::TextAsset && e.kind == ResourceKind::Template;  // any .json reads as text
}

// An empty file is a success with empty text; false means that it could not be opened or that
// reading broke off.
bool ReadFile(const std::string& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void LogProblems(const std::vector<ContentProblem>& problems) {
    for (const auto& p : problems) Log::Error(p.Text());
}

// Checked template documents by file, valid while the file keeps its size and time.
struct CachedDoc {
    // Time and size as they were just before the document was read; a difference in either makes
    // the entry stale.
    fs::file_time_type time;
    uintmax_t size;
    std::shared_ptr<const Json> doc;
};
// Guards g_docs. It is held for a lookup or a store only, never while a file is read or checked,
// so two threads may both read the same file and the later store wins.
std::mutex g_cacheMutex;
std::map<std::string, CachedDoc> g_docs;

// Uses the error_code forms so that a file that has vanished gives false instead of an exception.
bool Stamp(const std::string& file, fs::file_time_type& time, uintmax_t& size) {
    std::error_code ec;
    time = fs::last_write_time(file, ec);
    if (ec) return false;
    size = fs::file_size(file, ec);
    return !ec;
}

// The library's own reader of a whole document, which gives up before going deeper than `limit`
// levels: deeper values would overflow the stack of every recursive walk that comes after.
class DepthLimitedReader {
public:
    // The true lets the inner parser throw on syntax errors, so a false result without an
    // exception comes from the depth limit.
    DepthLimitedReader(Json& out, int limit) : dom_(out, true), limit_(limit) {}
    bool tooDeep() const { return tooDeep_; }

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool key(Json::string_t& v) { return dom_.key(v); }
    // The level is counted before the container is created, and returning false makes the parser
    // stop there. With a limit of 2, [[1]] passes and [[[1]]] stops at the third bracket; plain
    // values add no level.
    bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
    bool end_object() { return Leave() && dom_.end_object(); }
    bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
    bool end_array() { return Leave() && dom_.end_array(); }
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        return dom_.parse_error(position, token, e);  // throws
    }

private:
    bool Enter() {
        if (++depth_ <= limit_) return true;
        tooDeep_ = true;
        return false;
    }
    bool Leave() {
        --depth_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int limit_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

std::shared_ptr<Resource> LoadText(const std::string& path, const std::string& file) {
    std::string data;
    if (!ReadFile(file, data)) {
        Log::Error(file + ": cannot be read");
        return nullptr;
    }
    return std::make_shared<TextAsset>(path, file, std::move(data));
}

}  // namespace

// The bytes are copied in the initialiser list, before the body strips the mark, so they keep what
// the text loses. Content shorter than three bytes simply compares unequal.
TextAsset::TextAsset(std::string path, std::string file, std::string content)
    : Resource(std::move(path), std::move(file)), bytes_(content.begin(), content.end()) {
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);
    text_ = std::move(content);
}

namespace {
// Declared ahead because Install passes it on, while its definition needs the scene helpers
// further down.
ScenePreparation PrepareSceneFile(const std::string& name);
}

void Resources::Install(World& world, const std::string& contentDir) {
    SetContentDir(contentDir);
    // The first callback creates a scene; the second only tells whether its file exists, and tests
    // the name before a path is built from it.
    world.SetSceneLoader([](World&, const std::string& name) { return LoadSceneFile(name); },
                         [](const std::string& name) {
                             std::error_code ec;
                             return IsValidPath(name) &&
                                    std::filesystem::is_regular_file(SceneFile(name), ec);
                         });
    world.SetScenePreparer(PrepareSceneFile);
}

// An empty name falls back to the default directory; otherwise paths would start at "/resources/".
void Resources::SetContentDir(std::string dir) {
    ContentDirRef() = dir.empty() ? "content" : std::move(dir);
}

const std::string& Resources::ContentDir() {
    return ContentDirRef();
}

// Prefers a "content" directory under the working directory and otherwise names the one in the
// source tree. It only returns the choice; SetContentDir has to be called to use it.
std::string Resources::FoundContentDir() {
    std::error_code ec;
    return std::filesystem::is_directory("content", ec) ? "content" : SK_SOURCE_DIR "/content";
}

// Accepts relative paths with forward slashes and no ".." step. Only a whole segment counts:
// "a/../b" is refused, "a..b" is accepted.
bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    while (!path.empty()) {
        size_t slash = path.find('/');
        // For the last segment slash is npos, and substr then takes all that remains.
        if (path.substr(0, slash) == "..") return false;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return true;
}

// Returns an empty string both for a path that is not valid and when no file fits.
std::string Resources::Resolve(std::string_view path, ResourceKind kind) {
    if (!IsValidPath(path)) return {};
    const std::string base = ContentDir() + "/resources/" + std::string(path);
    for (const Extension& e : kExtensions) {
        if (!Fits(e, kind)) continue;
        std::error_code ec;
        // The extension is appended, not substituted, so a dot in the path survives: "T1.v2" looks
        // for "T1.v2.json".
        std::string file = base + e.ext;
        if (fs::is_regular_file(file, ec)) return file;
    }
    return {};
}

std::shared_ptr<const Json> Resources::ReadJson(const std::string& file,
                                                std::vector<ContentProblem>& problems) {
    std::string text;
    if (!ReadFile(file, text)) {
        problems.push_back({file, "", "cannot be read"});
        return nullptr;
    }
    return ParseJson(file, text, problems);
}

// Returns null exactly when it has added a problem. A document that was filled halfway is dropped
// with the local pointer, so callers never see part of one.
std::shared_ptr<const Json> Resources::ParseJson(const std::string& file, std::string_view text,
                                                 std::vector<ContentProblem>& problems) {
    auto doc = std::make_shared<Json>();
    try {
        DepthLimitedReader reader(*doc, kMaxJsonDepth);
        if (Json::sax_parse(text, &reader)) return doc;
        problems.push_back({file, "", reader.tooDeep() ? detail::TooDeepMessage() : "not valid JSON"});
    } catch (const Json::exception& e) {
        // Syntax errors, but also numbers out of range ([1e400]) and the like.
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        std::string what = e.what();
        if (size_t end = what.find("] "); what.rfind("[json.", 0) == 0 && end != std::string::npos)
            what.erase(0, end + 2);
        problems.push_back({file, "", "not valid JSON: " + what});
    }
    return nullptr;
}

std::shared_ptr<Template> Resources::LoadTemplateFile(const std::string& path, const std::string& file,
                                                      std::vector<ContentProblem>& problems) {
    fs::file_time_type time;
    uintmax_t size = 0;
    // Stamped before reading: if the file changes in between, the entry carries the old stamp and
    // the next load reads it again. Stamping afterwards could tie old content to the new time.
    const bool stamped = Stamp(file, time, size);
    if (stamped) {
        std::lock_guard lock(g_cacheMutex);
        auto it = g_docs.find(file);
        // A hit shares the parsed document but still makes a new Template. The checks are skipped,
        // since only documents that passed them are stored.
        if (it != g_docs.end() && it->second.time == time && it->second.size == size)
            return std::shared_ptr<Template>(new Template(path, file, it->second.doc));
    }
    auto doc = ReadJson(file, problems);
    auto t = Template::Make(path, file, doc, problems);
    // A file with which Make failed is not stored, so the next load reads it again and reports its
    // problems again.
    if (t && stamped) {
        std::lock_guard lock(g_cacheMutex);
        g_docs[file] = {time, size, std::move(doc)};
    }
    return t;
}

// No matching file gives null without a log line; a file that exists but cannot be used is logged
// as well.
std::shared_ptr<Resource> Resources::Load(std::string_view pathView, ResourceKind kind) {
    const std::string file = Resolve(pathView, kind);
    if (file.empty()) return nullptr;
    const std::string path(pathView);
    const std::string ext = fs::path(file).extension().string();
    std::vector<ContentProblem> problems;
    std::string error;

    if (ext == ".json") {
        // Asked for as text, a .json file is not parsed, so its content may be anything.
        if (kind == ResourceKind::TextAsset) return LoadText(path, file);
        if (kind == ResourceKind::Any) {
            // Untyped: the document's shape decides between a template and a text asset.
            std::string text;
            // LoadText tries once more and logs the failure if the file still cannot be read.
            if (!ReadFile(file, text)) return LoadText(path, file);
            // Parsed without exceptions: broken JSON comes back discarded and is served as plain
            // text. A document that looks like a template is read again below, by way of the
            // cache.
            Json doc = Json::parse(text, nullptr, false);
            if (doc.is_discarded() || !LooksLikeTemplate(doc))
                return std::make_shared<TextAsset>(path, file, std::move(text));
        }
        auto t = LoadTemplateFile(path, file, problems);
        LogProblems(problems);
        return t;
    }
    if (ext == ".txt") return LoadText(path, file);
    if (ext == ".png" || ext == ".svg") {
        media::ImageSize size;
        // Both readers share one signature, so the extension picks the function. On failure the
        // error text is set and control falls through to the common log line at the end.
        if ((ext == ".png" ? media::ReadPngSize : media::ReadSvgSize)(file, size, error))
            return std::make_shared<Texture>(path, file, size.width, size.height);
    } else if (ext == ".ogg" || ext == ".wav") {
        media::SoundInfo info;
        if ((ext == ".ogg" ? media::ReadOggInfo : media::ReadWavInfo)(file, info, error))
            return std::make_shared<AudioClip>(path, file, static_cast<float>(info.length), info.frequency,
                                               info.channels);
    } else if (media::CheckFontFile(file, error)) {
        return std::make_shared<Font>(path, file);
    }
    Log::Error(file + ": " + error);
    return nullptr;
}

// Joins the name as it is given. ReadScene and the existence test in Install check it with
// IsValidPath themselves.
std::string Resources::SceneFile(std::string_view name) {
    return ContentDir() + "/scenes/" + std::string(name) + ".json";
}

namespace {
// Reads and checks a scene file into `d`, which points into `doc`. False when there is no such file.
bool ReadScene(const std::string& name, std::shared_ptr<const Json>& doc, detail::Document& d,
               std::vector<ContentProblem>& problems, const detail::TemplateCheck& templates = {}) {
    if (!Resources::IsValidPath(name)) return false;
    const std::string file = Resources::SceneFile(name);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    doc = Resources::ReadJson(file, problems);
    // The checks run only on a document that SceneDocument accepted. The true that follows says
    // that the file exists, not that it is good; problems tells that.
    if (doc && detail::SceneDocument(file, *doc, d, problems)) detail::Check(d, problems, templates);
    return true;
}

// A scene file read and checked ahead of its activation, with the templates it names in the cache.
struct PreparedScene {
    std::string name;
    // Stamp of the file from before it was read, compared again when the scene is activated.
    fs::file_time_type time;
    uintmax_t size = 0;
    // Has to live as long as d, which points into it.
    std::shared_ptr<const Json> doc;
    detail::Document d;
    std::vector<ContentProblem> problems;
    // Distinct template paths in the order the check met them; the first warmed of them have been
    // loaded.
    std::vector<std::string> templates;
    size_t warmed = 0;
};
// The one a pending load prepared; the activation takes it.
PerWorld<std::shared_ptr<PreparedScene>> g_prepared;

// Step one reads and checks the file; each later step loads one of the templates it names.
ScenePreparation PrepareSceneFile(const std::string& name) {
    auto p = std::make_shared<PreparedScene>();
    p->name = name;
    *g_prepared = nullptr;
    // The returned function does one step per call and gives the progress so far. It shares p with
    // g_prepared, so templates go on being loaded into the cache after the document was published.
    return [p, read = false]() mutable -> float {
        if (!read) {
            read = true;
            // Without a readable file there is nothing to prepare: the load counts as finished,
            // and the activation finds out for itself that the scene is missing.
            if (!Stamp(Resources::SceneFile(p->name), p->time, p->size)) return 1;
            std::set<std::string> seen;
            ReadScene(p->name, p->doc, p->d, p->problems, [&](const std::string& path) {
                // The set drops repeats, so a template named many times in the scene costs one
                // step.
                if (seen.insert(path).second) p->templates.push_back(path);
            });
            *g_prepared = p;
        } else if (p->warmed < p->templates.size()) {
            // The resource itself is dropped; what stays is its document in g_docs, which spares
            // the later build the reading and checking.
            Resources::Load<Template>(p->templates[p->warmed++]);
        }
        // The scene file counts as one step: with 3 templates the calls return 0.25, 0.5, 0.75 and
        // 1. Without templates the first call already returns 1.
        return static_cast<float>(1 + p->warmed) / static_cast<float>(1 + p->templates.size());
    };
}

// The prepared document of `name` when its file has not changed since.
std::shared_ptr<PreparedScene> TakePrepared(const std::string& name) {
    // Taken out even if it turns out not to match, so a prepared scene is used once at most.
    std::shared_ptr<PreparedScene> p = std::move(*g_prepared);
    *g_prepared = nullptr;
    fs::file_time_type time;
    uintmax_t size = 0;
    // Stamped again here: an edit between preparing and activating makes this null, and
    // LoadSceneFile reads the new content.
    if (!p || p->name != name || !p->doc || !Stamp(Resources::SceneFile(name), time, size) ||
        time != p->time || size != p->size)
        return nullptr;
    return p;
}
}  // namespace

// Reads and checks like a real load but creates and logs nothing. The result only says whether the
// file exists; an empty problems list is what marks a good scene.
bool Resources::CheckSceneFile(const std::string& name, std::vector<ContentProblem>& problems) {
    std::shared_ptr<const Json> doc;
    detail::Document d;
    return ReadScene(name, doc, d, problems);
}

bool Resources::LoadSceneFile(const std::string& name) {
    std::shared_ptr<const Json> doc;
    detail::Document d;
    std::vector<ContentProblem> problems;
    if (auto p = TakePrepared(name)) {
        // Moving the shared pointer leaves the document where it is in memory, so the pointers in
        // d stay valid.
        doc = std::move(p->doc);
        d = std::move(p->d);
        problems = std::move(p->problems);
    } else if (!ReadScene(name, doc, d, problems)) {
        return false;
    }
    // One problem is enough to stop the whole scene, so no half-built one appears. The result is
    // still true, because false is kept for a scene that does not exist.
    if (!problems.empty()) {
        LogProblems(problems);
        Log::Error("Scene '" + name + "' has problems; nothing of it was created");
        return true;
    }
    // Declared after doc and d and therefore closed before they go, so the document is still there
    // while the scope finishes its work.
    World::CreationScope scope;
    detail::Build(d, nullptr);
    return true;
}

}  // namespace engine

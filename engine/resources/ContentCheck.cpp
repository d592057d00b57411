/*
 * Checks a content folder by putting its JSON files through the document checker and then the
 * registered checks, collecting the problems in one report. FindContentProblems points Resources
 * at the folder, makes sure there is a World and lets a ContentChecker go through resources, then
 * scenes; folder checks come last. A template reference met in a document calls back into the
 * ContentChecker, so a template may be checked ahead of its turn, and templateOk_ keeps the
 * verdict for later references.
 */
#include "engine/resources/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>

#include "engine/resources/Document.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A local static is built on first use, so checks can be added from static initialisers in other
// files whatever order those run in.
std::vector<std::pair<std::string, ContentCheck>>& Checks() {
    static std::vector<std::pair<std::string, ContentCheck>> checks;
    return checks;
}
std::vector<std::pair<std::string, ContentFolderCheck>>& FolderChecks() {
    static std::vector<std::pair<std::string, ContentFolderCheck>> checks;
    return checks;
}

template <typename Check>
void Register(std::vector<std::pair<std::string, Check>>& checks, std::string name, Check check) {
    // A repeated name replaces the check in its old position, so the order in which checks run
    // stays that of first registration.
    for (auto& entry : checks)
        if (entry.first == name) {
            entry.second = std::move(check);
            return;
        }
    checks.emplace_back(std::move(name), std::move(check));
}

// Regular files under `dir` ending in `ext`, sorted so that reports come out the same every run.
std::vector<fs::path> FilesUnder(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> out;
    std::error_code ec;
    // A missing folder gives an empty list; FindContentProblems reports it separately.
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ext) out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

// A resource or scene name: the path below `dir` without the extension, with forward slashes.
std::string NameBelow(const fs::path& file, const fs::path& dir) {
    // "resources/UIs/ConfirmPage.json" below "resources" becomes "UIs/ConfirmPage", the form
    // references use. Both must agree, since templateOk_ is looked up by either.
    fs::path rel = fs::relative(file, dir);
    rel.replace_extension();
    return rel.generic_string();
}

// State of one run. templateOk_ has an entry for each template whose check has begun: true while
// it is under way, then the verdict.
class ContentChecker {
public:
    explicit ContentChecker(ContentReport& report) : report_(report) {
        // The callback holds `this`, so a copy of the checker would still call back into the
        // original object.
        templateCheck_ = [this](const std::string& path) { CheckReference(path); };
    }

    void ResourceFile(const fs::path& file, const fs::path& root) {
        const std::string path = NameBelow(file, root);
        if (templateOk_.count(path)) return;  // already checked as the target of a reference
        std::vector<ContentProblem> problems;
        auto doc = Resources::ReadJson(file.string(), problems);
        if (doc && !LooksLikeTemplate(*doc)) {
            ++report_.textAssets;
            return;
        }
        // A file that cannot be parsed cannot be recognised as a template, so it counts among the
        // other JSON files and its read problems are reported.
        if (!doc) {
            ++report_.textAssets;
            for (auto& p : problems) Add(std::move(p));
            return;
        }
        CheckTemplate(path, file.string(), doc);
    }

    void SceneFile(const fs::path& file, const fs::path& root) {
        ++report_.scenes;
        std::vector<ContentProblem> problems;
        auto doc = Resources::ReadJson(file.string(), problems);
        detail::Document d;
        if (doc && detail::SceneDocument(file.string(), *doc, d, problems)) {
            // SceneDocument may already have reported an unknown key and still succeeded.
            // Comparing sizes asks only whether Check found something: with one problem before and
            // one after, the extra checks still run.
            const size_t before = problems.size();
            detail::Check(d, problems, templateCheck_);
            if (problems.size() == before)
                Extra({NameBelow(file, root), file.string(), true, *doc}, problems);
        }
        for (auto& p : problems) Add(std::move(p));
    }

private:
    // Throws so that the problem is reported at the field that names the template. The target's
    // own problems go into the report once, on first sight; later references just read the
    // verdict.
    void CheckReference(const std::string& path) {
        if (!Resources::IsValidPath(path)) throw FieldError("\"" + path + "\" is not a resource path");
        if (!templateOk_.count(path)) {
            const std::string file = Resources::Resolve(path, ResourceKind::Template);
            if (file.empty()) throw FieldError("no template at \"" + path + "\"");
            std::vector<ContentProblem> problems;
            CheckTemplate(path, file, Resources::ReadJson(file, problems));
            // These come from reading the file; CheckTemplate adds what it finds to the report
            // itself.
            for (auto& p : problems) Add(std::move(p));
        }
        if (!templateOk_[path]) throw FieldError("the template \"" + path + "\" has problems");
    }

    void CheckTemplate(const std::string& path, const std::string& file,
                       const std::shared_ptr<const Json>& doc) {
        ++report_.templates;
        // Sound until shown otherwise, so that templates naming each other do not loop.
        templateOk_[path] = true;
        if (!doc) {
            templateOk_[path] = false;
            return;
        }
        // A list of its own, so that being empty speaks for this template alone. A reference to a
        // broken template puts a problem in it too, which makes this one unsound as well.
        std::vector<ContentProblem> problems;
        detail::Check(detail::TemplateDocument(file, *doc), problems, templateCheck_);
        if (problems.empty()) Extra({path, file, false, *doc}, problems);
        // Replaces the provisional true. When A and B name each other and A is met first, B is
        // judged while A still counts as sound.
        templateOk_[path] = problems.empty();
        for (auto& p : problems) Add(std::move(p));
    }

    void Extra(const CheckedDocument& doc, std::vector<ContentProblem>& problems) {
        for (auto& [name, check] : Checks()) {
            try {
                check(doc, problems);
            } catch (const std::exception& e) {
                // A check that throws becomes a problem of the document, and the remaining checks
                // still run.
                problems.push_back({doc.file, "", "the " + name + " check failed: " + e.what()});
            }
        }
    }

    void Add(ContentProblem p) { report_.problems.push_back(std::move(p)); }

    ContentReport& report_;
    std::map<std::string, bool> templateOk_;
    detail::TemplateCheck templateCheck_;
};

}  // namespace

// Document checks and folder checks live in separate lists, so the same name in both does not
// replace anything.
void AddContentCheck(std::string name, ContentCheck check) {
    Register(Checks(), std::move(name), std::move(check));
}

void AddContentCheck(std::string name, ContentFolderCheck check) {
    Register(FolderChecks(), std::move(name), std::move(check));
}

ContentReport FindContentProblems(const std::string& contentDir) {
    ContentReport report;
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) {
        report.problems.push_back({contentDir, "", "no such content folder"});
        return report;
    }
    // References to other templates resolve against the folder being checked.
    const std::string saved = Resources::ContentDir();
    Resources::SetContentDir(contentDir);
    // Puts the previous folder back on each way out, exceptions included. Declared before `world`
    // and `checker`, it is destroyed after them, so both see the checked folder to their end.
    struct Restore {
        std::string dir;
        ~Restore() { Resources::SetContentDir(dir); }
    } restore{saved};
    // Components are made to try their fields; some may look for the world when they are made.
    std::optional<World> world;
    // A World that is already current is used as it is; one made here lives until the function
    // returns.
    if (!World::TryCurrent()) world.emplace();

    ContentChecker checker(report);
    const fs::path resources = fs::path(contentDir) / "resources", scenes = fs::path(contentDir) / "scenes";
    // A folder without these has nothing the game could start with: not a pass.
    for (const fs::path& dir : {resources, scenes})
        if (!fs::is_directory(dir, ec)) report.problems.push_back({dir.string(), "", "no such folder"});
    for (const fs::path& f : FilesUnder(resources, ".json")) checker.ResourceFile(f, resources);
    for (const fs::path& f : FilesUnder(scenes, ".json")) checker.SceneFile(f, scenes);
    // A missing scenes folder was reported above, so this message is kept for one that exists but
    // holds no scene.
    if (report.scenes == 0 && fs::is_directory(scenes, ec))
        report.problems.push_back({scenes.string(), "", "no scene in it"});
    for (auto& [name, check] : FolderChecks()) {
        try {
            check(contentDir, report.problems);
        } catch (const std::exception& e) {
            report.problems.push_back({contentDir, "", "the " + name + " check failed: " + e.what()});
        }
    }
    return report;
}

// Problems print in the order found: missing folders, resources, scenes, folder checks. A template
// first reached through a reference comes before the document that names it.
int CheckContent(const std::string& contentDir, std::ostream& out) {
    ContentReport report = FindContentProblems(contentDir);
    for (const ContentProblem& p : report.problems) out << p.Text() << "\n";
    out << "content check of " << contentDir << ": " << report.templates << " templates, " << report.scenes
        << " scenes, " << report.textAssets << " other JSON files, " << report.problems.size()
        << " problems\n";
    return report.problems.empty() ? 0 : 1;
}

}  // namespace engine

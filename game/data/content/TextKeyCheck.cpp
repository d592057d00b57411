/*
 * Finds texts that some language would lack. One check compares the language files with each
 * other; the other walks a template or scene document and looks up each text key it names. Both
 * read the files through ReadLanguageFiles and drop those of no display language, so a stray file
 * cannot hide a missing key. Which fields hold keys depends on the component's type and the
 * declarations along its base chain.
 */
#include "game/data/content/TextKeyCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/resources/Document.h"
#include "engine/resources/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "game/data/seams/PageController.h"
#include "game/data/texts/SupportedLanguage.h"

namespace fs = std::filesystem;

namespace {

// `name` is what gets matched against DisplayLanguageFiles; `file` is the path that goes into
// problems.
struct LanguageFile {
    std::string name;  // "English.json"
    std::string file;
    std::set<std::string> keys;
};

fs::path LanguageFolder(const std::string& contentDir) {
    return fs::path(contentDir) / "resources" / "Languages";
}

// The files start-up may load: "Languages/<name>" of each display language. Chinese is resolved to
// one of the two written forms before that.
const std::set<std::string>& DisplayLanguageFiles() {
    // Built on the first call and shared afterwards. The names carry ".json" so that they compare
    // directly with LanguageFile::name.
    static const std::set<std::string> names = [] {
        std::set<std::string> out;
        for (const auto& [language, name] : engine::EnumNames<SupportedLanguage>::values)
            if (language != SupportedLanguage::Chinese) out.insert(std::string(name) + ".json");
        return out;
    }();
    return names;
}

bool IsDisplayLanguage(const LanguageFile& f) {
    return DisplayLanguageFiles().count(f.name) > 0;
}

// The language files that are JSON objects, by file name. Files that are no JSON at all are the
// engine's checker's to report; `problems`, when given, gets the other faults.
std::vector<LanguageFile> ReadLanguageFiles(const std::string& contentDir,
                                            std::vector<engine::ContentProblem>* problems) {
    std::vector<LanguageFile> out;
    std::error_code ec;
    // Subfolders are not entered. If the folder is missing, `ec` is set and the result is empty.
    for (auto it = fs::directory_iterator(LanguageFolder(contentDir), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        std::vector<engine::ContentProblem> unread;
        auto doc = engine::Resources::ReadJson(it->path().string(), unread);
        if (!doc) continue;
        if (!doc->is_object()) {
            if (problems)
                problems->push_back({it->path().string(), "", "a language file is a JSON object of texts"});
            continue;
        }
        LanguageFile f{it->path().filename().string(), it->path().string(), {}};
        // Only the top-level keys are kept, because the checks compare which keys are present and
        // not what the texts say.
        for (const auto& [key, text] : doc->items()) f.keys.insert(key);
        out.push_back(std::move(f));
    }
    // Directory order is unspecified; sorting keeps the reports the same from run to run,
    // including which file is named as the holder of a key.
    std::sort(out.begin(), out.end(),
              [](const LanguageFile& a, const LanguageFile& b) { return a.name < b.name; });
    return out;
}

// The declared format fields of a component type, nearest declaration up its base chain first.
std::vector<std::string> FormatFieldsOf(const engine::TypeInfo* type) {
    // A null type yields no fields. A field declared on both a type and its base is listed twice;
    // TextKeys drops the repeats.
    std::vector<std::string> out;
    const auto& declared = WidgetUtils::LocalizedFormatFields();
    for (; type; type = type->base)
        if (auto it = declared.find(type->name); it != declared.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
}

// Calls `named(where, key)` for every key of every localized format below `j`.
template <typename Named>
void EachKey(const Json& j, const std::string& where, const Named& named) {
    // `where` is the JSON pointer of `j`: element 1 of an array at "/a" is visited as "/a/1".
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) EachKey(j[i], where + "/" + std::to_string(i), named);
        return;
    }
    if (!j.is_object()) return;
    // An object without a string "type" yields no keys of its own, but its members are still
    // visited below.
    if (auto type = j.find("type"); type != j.end() && type->is_string())
        for (const std::string& field :
             FormatFieldsOf(engine::TypeRegistry::Find(type->get_ref<const std::string&>())))
            if (auto format = j.find(field); format != j.end() && format->is_string())
                WidgetUtils::LocalizeFormat(format->get_ref<const std::string&>(),
                                            [&](const std::string& key) {
                                                named(where + "/" + engine::detail::PointerStep(field), key);
                                                // LocalizeFormat wants a replacement for the key.
                                                // Its result is dropped here, so an empty one will
                                                // do.
                                                return std::string();
                                            });
    for (const auto& [key, value] : j.items())
        EachKey(value, where + "/" + engine::detail::PointerStep(key), named);
}

}  // namespace

namespace GameContentCheck {

void LanguageFiles(const std::string& contentDir, std::vector<engine::ContentProblem>& problems) {
    const std::string folder = LanguageFolder(contentDir).string();
    std::vector<LanguageFile> files = ReadLanguageFiles(contentDir, &problems);
    // Stray files are reported, then erased before the key comparison; otherwise their keys would
    // be demanded of each display language.
    for (const LanguageFile& f : files)
        if (!IsDisplayLanguage(f))
            problems.push_back({f.file, "",
                                "no display language is called " + fs::path(f.name).stem().string() +
                                    ": the game never loads this file"});
    std::erase_if(files, [](const LanguageFile& f) { return !IsDisplayLanguage(f); });
    // A file that exists but could not be read as an object is not in `files`; the test on disk
    // keeps it from being called missing as well.
    for (const std::string& name : DisplayLanguageFiles())
        if (std::none_of(files.begin(), files.end(), [&](const LanguageFile& f) { return f.name == name; }) &&
            !fs::exists(fs::path(folder) / name))
            problems.push_back({folder, "", "no language file " + name});

    // A key one file has and another lacks shows as the key itself in the other language.
    std::map<std::string, const LanguageFile*> firstHolder;
    // The first holder in name order wins. If A.json has x and B.json has x and y, then y belongs
    // to B, and A is reported for lacking it. The pointers stay valid because `files` no longer
    // changes.
    for (const LanguageFile& f : files)
        for (const std::string& key : f.keys) firstHolder.try_emplace(key, &f);
    for (const LanguageFile& f : files)
        for (const auto& [key, holder] : firstHolder)
            if (!f.keys.count(key))
                problems.push_back(
                    {f.file, "", "no text for the key \"" + key + "\" that " + holder->name + " has"});
}

void TextKeys(const engine::CheckedDocument& doc, std::vector<engine::ContentProblem>& problems) {
    std::vector<LanguageFile> files;
    bool read = false;
    std::set<std::pair<std::string, std::string>> reported;
    EachKey(doc.json, "", [&](const std::string& where, const std::string& key) {
        // One place can name a key twice, within a format or through a field listed twice; it is
        // reported once.
        if (!reported.insert({where, key}).second) return;
        // Read at the first key found, so a document without localized formats costs no file
        // access. The null argument leaves faults in the files themselves to LanguageFiles.
        if (!read) {
            files = ReadLanguageFiles(engine::Resources::ContentDir(), nullptr);
            std::erase_if(files, [](const LanguageFile& f) { return !IsDisplayLanguage(f); });
            read = true;
        }
        std::string lacking;
        size_t count = 0;
        for (const LanguageFile& f : files)
            if (!f.keys.count(key)) lacking += (count++ ? ", " : "") + f.name;
        // Also true when there are no language files, as 0 == 0, so this test has to come before
        // the one for a partial lack.
        if (count == files.size())
            problems.push_back({doc.file, where, "the text key \"" + key + "\" is in no language file"});
        else if (count)
            problems.push_back({doc.file, where, "the text key \"" + key + "\" is missing from " + lacking});
    });
}

}  // namespace GameContentCheck

namespace {

// The wrappers differ because the signatures do: LanguageFiles takes a content folder, TextKeys a
// single document.
[[maybe_unused]] const bool registered = [] {
    engine::AddContentCheck("language files", engine::ContentFolderCheck(GameContentCheck::LanguageFiles));
    engine::AddContentCheck("text keys", engine::ContentCheck(GameContentCheck::TextKeys));
    return true;
}();

}  // namespace

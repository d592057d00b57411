#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/resources/Resource.h"
#include "engine/resources/Template.h"

namespace engine {

class World;

// Everything the game loads by path: "Prefab/Units/T1" is <content>/resources/Prefab/Units/T1.json.
// A path that names nothing (or would leave the resources folder) gives null, never an error;
// a file that is there but broken gives null and logs why.
//
// Extensions tried, in this order: .json (a template when it is an object with "components" or
// "children", else a text asset), .txt (text asset), .png and .svg (texture), .ogg and .wav
// (audio clip), .ttf, .otf and .ttc (font). A typed load tries only its own kind's extensions.
class Resources {
public:
    // Sets the content folder and hooks scene files into the world: LoadScene("Level2") then
    // reads <content>/scenes/Level2.json when no scene of that name is registered in code.
    static void Install(World& world, const std::string& contentDir);

    // Default "content".
    static void SetContentDir(std::string dir);
    static const std::string& ContentDir();
    // The content folder of a run from anywhere in a checkout: "content" under the working folder
    // when there is one, else the source tree's.
    static std::string FoundContentDir();

    static std::shared_ptr<Resource> Load(std::string_view path) { return Load(path, ResourceKind::Any); }
    template <typename T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Load(path, T::kKind));
    }
    static std::shared_ptr<Resource> Load(std::string_view path, ResourceKind kind);

    // The file a path resolves to for a kind; empty when there is none.
    static std::string Resolve(std::string_view path, ResourceKind kind = ResourceKind::Any);

    // Creates the root objects of <content>/scenes/<name>.json in the current world (inside the
    // caller's creation scope, if any). False when there is no such file; a file with problems
    // logs them and creates nothing.
    static bool LoadSceneFile(const std::string& name);
    // The checks LoadSceneFile makes, without creating anything: false when there is no such file,
    // else true with the file's problems added to `problems`.
    static bool CheckSceneFile(const std::string& name, std::vector<ContentProblem>& problems);
    static std::string SceneFile(std::string_view name);

    // Documents nested deeper than this are refused when read: everything that walks a document
    // after the parser (checks, instancing, copies) goes down it level by level.
    static constexpr int kMaxJsonDepth = 512;

    // Reads and parses a JSON file; null, with the problem, when it cannot be read or parsed or is
    // nested deeper than kMaxJsonDepth.
    static std::shared_ptr<const Json> ReadJson(const std::string& file,
                                                std::vector<ContentProblem>& problems);
    // The same for text already read; `file` names it in the problem.
    static std::shared_ptr<const Json> ParseJson(const std::string& file, std::string_view text,
                                                 std::vector<ContentProblem>& problems);
    // A template file checked and made; null with the problems. Sound documents are kept by file
    // (and its size and time) so that a second load skips the parse and the checks.
    static std::shared_ptr<Template> LoadTemplateFile(const std::string& path, const std::string& file,
                                                      std::vector<ContentProblem>& problems);
    // Whether a resource path is acceptable: relative, no "..", no backslashes.
    static bool IsValidPath(std::string_view path);
};

}  // namespace engine

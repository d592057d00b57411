#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/resources/Template.h"

namespace engine {

// One template or scene as the content checker sees it, after its own checks passed.
struct CheckedDocument {
    std::string name;  // resource path ("UIs/ConfirmPage") or scene name ("Level2")
    std::string file;
    bool scene = false;
    const Json& json;
};

// Further checks run on every sound template and scene: the UI toolkit adds the one that resolves
// every binding path of a page against its view model. Register before CheckContent runs (a static
// initialiser in the library that owns the check is enough).
using ContentCheck = std::function<void(const CheckedDocument&, std::vector<ContentProblem>&)>;
void AddContentCheck(std::string name, ContentCheck check);

// Checks of the content folder as a whole, run once after every template and scene: the game's
// own files outside resources/ and scenes/ (settings, data package sources) and the tables that
// name other files. A name given again replaces the earlier check of that name.
using ContentFolderCheck = std::function<void(const std::string& contentDir, std::vector<ContentProblem>&)>;
void AddContentCheck(std::string name, ContentFolderCheck check);

struct ContentReport {
    int templates = 0, scenes = 0, textAssets = 0;
    std::vector<ContentProblem> problems;
};

// Every template under <contentDir>/resources (JSON objects with "components" or "children") and
// every scene under <contentDir>/scenes: JSON syntax, keys, component types, fields and their
// values, references inside the file and references to other templates. Other .json files must
// at least be valid JSON. A folder without resources/ or scenes/, or without a scene, is a problem.
// Then the registered folder checks.
ContentReport FindContentProblems(const std::string& contentDir);

// What `skirmish --check-content` runs: prints every problem as "file: JSON path: message" and a
// summary to `out`; returns 0 when there is none, 1 otherwise.
int CheckContent(const std::string& contentDir, std::ostream& out);

}  // namespace engine

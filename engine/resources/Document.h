#pragma once
// Reading template and scene files: the checks made when one is loaded and the building of its
// objects. Templates, scenes and the content checker share it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/resources/Template.h"

namespace engine {

class SceneObject;
class Transform;

namespace detail {

// One root object (a template) or a list of them (a scene).
struct Document {
    std::string file;
    bool scene = false;
    std::vector<const Json*> roots;
    std::vector<std::string> pointers;  // JSON pointer of each root
    int rootDepth = 1;                  // JSON levels down to a root object: 1 for a template
};

Document TemplateDocument(std::string file, const Json& root);
// {"objects": [...]} or a bare list; false, with a problem, for anything else.
bool SceneDocument(std::string file, const Json& doc, Document& out, std::vector<ContentProblem>& problems);

// Asked about every template reference while checking; throws FieldError when the target is not
// a sound template.
using TemplateCheck = std::function<void(const std::string& path)>;

// Objects, component types, fields and references inside the document.
void Check(const Document& doc, std::vector<ContentProblem>& problems, const TemplateCheck& templates = {});

// Creates the objects of a checked document under `parent`; the caller holds the creation scope.
// Problems met only now (a referenced template that cannot be loaded) are logged. Returns the roots.
std::vector<SceneObject*> Build(const Document& doc, Transform* parent);

// The problem of a document nested deeper than Resources::kMaxJsonDepth.
std::string TooDeepMessage();

// "~" and "/" escaped for a JSON pointer step.
std::string PointerStep(std::string_view key);

}  // namespace detail
}  // namespace engine

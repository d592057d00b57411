#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/resources/Resource.h"

namespace engine {

// One problem found in a template or scene file.
struct ContentProblem {
    std::string file;
    std::string
        where;  // JSON pointer into the file ("/children/0/components/1/speed"); empty: the whole file
    std::string message;
    // "file: where: message"
    std::string Text() const;
};

// A JSON object tree: {"name", "tag", "layer", "active", "position", "rotation", "scale",
// "components": [{"type": "T1_1", "enabled": true, fields...}], "children": [...]}.
// Every type, field and reference inside it was checked when it was made; references to other
// templates are loaded when it is instanced.
class Template : public Resource {
public:
    static constexpr ResourceKind kKind = ResourceKind::Template;

    // Null, with the problems, when `doc` is not a sound template.
    static std::shared_ptr<Template> Make(std::string path, std::string file, std::shared_ptr<const Json> doc,
                                          std::vector<ContentProblem>& problems);

    const Json& json() const { return *doc_; }
    // The root object's name.
    std::string name() const;

private:
    friend class Resources;  // remakes templates from documents it has already checked
    Template(std::string path, std::string file, std::shared_ptr<const Json> doc)
        : Resource(std::move(path), std::move(file)), doc_(std::move(doc)) {}
    std::shared_ptr<const Json> doc_;
};

// Whether a JSON document is meant as a template (an object with "components" or "children"),
// as opposed to a text asset that happens to be JSON.
bool LooksLikeTemplate(const Json& doc);

}  // namespace engine

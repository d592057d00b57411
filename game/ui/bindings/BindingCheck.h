#pragma once
#include <string>
#include <vector>

#include "engine/resources/ContentCheck.h"
#include "game/ui/bindings/BaseBinding.h"

namespace Weft {

// How a binding field's path is resolved: the property, collection or command it names.
enum class PathLookup { Property, Collection, Command };

struct PathField {
    std::string field;
    PathLookup lookup = PathLookup::Property;
    ValueTypes accepted = 0;  // properties: the value types the binding takes
};

// The path fields of a binding type; types derived from it have them too unless they declare
// their own.
void DeclareBindingPaths(const std::string& typeName, std::vector<PathField> fields);
// A component whose children are rows: they resolve against the item class of the collection
// that its `field` names (list bindings).
void DeclareItemScope(const std::string& typeName, const std::string& field);

// The content check: every binding path of a template or scene resolved against the view-model
// class its data context names ("viewModel" on a Weft data context, or a registered view model
// that is itself a component of the context's object).
void CheckBindingPaths(const engine::CheckedDocument& doc, std::vector<engine::ContentProblem>& problems);

}  // namespace Weft

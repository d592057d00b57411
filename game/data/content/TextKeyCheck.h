#pragma once
#include <string>
#include <vector>

#include "engine/resources/ContentCheck.h"

// The texts of `skirmish --check-content`: the built-in language files under resources/Languages,
// and the keys that templates and scenes name in localized formats (each key between two "$" in a
// field declared with `WidgetUtils::DeclareLocalizedFormat`). Registered with the engine's checker
// when this library is linked.
namespace GameContentCheck {

// One file per display language, each a JSON object of texts, all holding the same keys.
void LanguageFiles(const std::string& contentDir, std::vector<engine::ContentProblem>& problems);
// Every key that a localized format of the document names is in every language file.
void TextKeys(const engine::CheckedDocument& doc, std::vector<engine::ContentProblem>& problems);

}  // namespace GameContentCheck

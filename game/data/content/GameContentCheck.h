#pragma once
#include <string>
#include <vector>

#include "engine/resources/Template.h"

// What `skirmish --check-content` checks beyond templates and scenes, through the loaders the game
// itself uses; registered with the engine's checker when this library is linked. Each adds a
// problem per fault to `problems`.
namespace GameContentCheck {

// settings/GameConfig.json (with a record for its current platform) and settings/physics_layers.json.
void Settings(const std::string& contentDir, std::vector<engine::ContentProblem>& problems);
// resources/Audio/AudioConfig.json: every clip path stays inside resources/ and names an audio clip.
void AudioTable(const std::string& contentDir, std::vector<engine::ContentProblem>& problems);
// datapack/: every source becomes an entry the package reader takes, no two share an entry name,
// and each table reads (.json as the table store's JSON, .csv as a CSV grid).
void DataPackSources(const std::string& contentDir, std::vector<engine::ContentProblem>& problems);

}  // namespace GameContentCheck

#pragma once
#include <functional>
#include <string>

namespace engine {
class LuaHost;
class SceneObject;
}  // namespace engine

// What a test script reaches of the battle's messages: hud.AddMessages() puts the centre page and
// the message list on the screen at the start of the next frame (after battle.LoadScene, in the
// battle's first frame) unless the scene has them, hud.CentreLabels() reads the five centre
// labels and the two plain messages, hud.MessageLines() the list, hud.Post(text) adds a list line.
namespace MessagesScript {
void Register(engine::LuaHost& host);
// The template under the UI camera (a UI root is made when there is none); the new object.
engine::SceneObject* AddScreenPart(const std::string& templatePath);
// The same at the next frame's input step, unless `present` says the part is there by then.
void AddScreenPartSoon(std::string templatePath, std::function<bool()> present);
}  // namespace MessagesScript

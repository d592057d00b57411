#pragma once

namespace engine {

class LuaHost;

// test.pointer(phase, id, x, y [, frame]), test.key(phase, key [, frame]) and test.text(text [, frame])
// for test scripts: the event is taken at the input step of `frame` (the next frame when left out),
// as if a device had sent it. Phases: "down", "move", "up", "cancel" (pointers), "down", "up"
// (keys); keys by KeyCode name ("F", "Space", "LeftArrow").
void RegisterInputTestFunctions(LuaHost& host);

}  // namespace engine

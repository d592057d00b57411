#pragma once

namespace engine {
class LuaHost;
}

// What test scripts see of the finger hint and the equipment course:
//   "hints.Show(options)": opens the finger hint with these options (a {x, y, z} table is a position,
//     "obj" the path of the object to carry);
//   "hints.Close()": sends "MSG_CloseHelperPage";
//   "hints.State()": shown, action, hand local position, frame, hand and arrow alpha, arrow shown and
//     width, carried object shown;
//   "hints.WorldPos(path)": an object's world position, to aim a hint at it;
//   "hints.PlaceCourse(parentPath [, fromPath, toPath])": puts the course template under that object when
//     the World has none, its hand and points over the two objects when given;
//   "hints.BeginHelpCourse()" and "hints.Course()": runs the course, and what it shows (mask, hand, where).
class HintsScript {
public:
    static void Register(engine::LuaHost& host);
};

#pragma once
#include <string>

namespace engine {
class LuaHost;
class SceneObject;
class Transform;
}  // namespace engine

// Typed broadcast shortcuts for the script layer; each broadcasts in the default mode through the
// front of its argument list.
class MessengerExtensions {
public:
    static void Broadcast(const std::string& eventType);
    static void BroadcastBool(const std::string& eventType, bool arg1);
    static void BroadcastBoolInt(const std::string& eventType, bool arg1, int arg2);
    static void BroadcastInt(const std::string& eventType, int arg1);
    static void BroadcastIntInt(const std::string& eventType, int arg1, int arg2);
    static void BroadcastIntBool(const std::string& eventType, int arg1, bool arg2);
    static void BroadcastFloat(const std::string& eventType, float arg1);
    static void BroadcastFloatFloat(const std::string& eventType, float arg1, float arg2);
    static void BroadcastFloatBool(const std::string& eventType, float arg1, bool arg2);
    static void BroadcastStr(const std::string& eventType, const std::string& arg1);
    static void BroadcastStrStr(const std::string& eventType, const std::string& arg1,
                                const std::string& arg2);
    static void BroadcastStrBool(const std::string& eventType, const std::string& arg1, bool arg2);
    static void BroadcastTransform(const std::string& eventType, engine::Transform* arg1);
    static void BroadcastSceneObject(const std::string& eventType, engine::SceneObject* arg1);

    // Makes the shortcuts callable from scripts as MessengerExtensions.<name>(...), and the
    // no-argument events as Messenger.AddListener(name, fn), Messenger.RemoveListener(name, fn) and
    // Messenger.Broadcast(name [, mode]). A script handler is the same handler when it is the same
    // function. Handlers added through an earlier host (or an earlier registration) are skipped
    // from then on; call this again for every new host.
    static void RegisterScriptFunctions(engine::LuaHost& host);
};

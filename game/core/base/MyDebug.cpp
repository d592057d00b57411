#include "game/core/base/MyDebug.h"

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"

namespace MyDebug {

bool Debug::isDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void Debug::WriteInfo(const std::string& text) {
    engine::Log::Info(text);
}

void Debug::WriteWarning(const std::string& text, const engine::SceneObject* context) {
    // The message stays as given; the object travels in the entry's detail text.
    if (context)
        engine::Log::Write(engine::LogKind::Warning, text, "object " + context->name());
    else
        engine::Log::Warning(text);
}

void Debug::WriteError(const std::string& text) {
    engine::Log::Error(text);
}

}  // namespace MyDebug

#pragma once
#include "engine/scene/PerWorld.h"
#include "engine/time/Task.h"

// The expansion-file flag. The first scene runs DownloadOBB; readers wait for the flag.
class ObbManager {
public:
    static bool ObbLoaded() { return *obbLoaded_; }
    static void ObbLoaded(bool loaded) { *obbLoaded_ = loaded; }
    // Waits one frame, then sets ObbLoaded. There is no expansion file to fetch.
    static engine::Task DownloadOBB();

private:
    static inline engine::PerWorld<bool> obbLoaded_;
};

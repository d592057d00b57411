/*
 * Marks the OBB as loaded one frame after the task starts.
 */
#include "game/core/ObbManager.h"

engine::Task ObbManager::DownloadOBB() {
    co_await engine::NextFrame();
    obbLoaded_ = true;
}

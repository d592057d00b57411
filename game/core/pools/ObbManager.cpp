/*
 * Raises the per-world flag that ResourcePool's start-up task polls.
 */
#include "game/core/pools/ObbManager.h"

engine::Task ObbManager::DownloadOBB() {
    co_await engine::NextFrame();
    *obbLoaded_ = true;
}

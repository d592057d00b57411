#pragma once
#include <functional>

// Test seam: lets tests make one step of AtomicWriteFile fail, since file permissions do not stop
// a privileged test runner from writing. Not for game code.
namespace engine::atomic_file_faults {

enum class Step { Open, Write, Sync, Close, Rename, SyncFolder };

// Called before each step; returning true makes the step fail as if the system call had
// reported EIO. An empty hook (the default) injects nothing.
using Hook = std::function<bool(Step)>;
void SetHook(Hook hook);

}  // namespace engine::atomic_file_faults

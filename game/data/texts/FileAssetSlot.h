#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/time/Task.h"

namespace engine {
class Component;
}

// The file a file manager holds: its cache file name and listed SHA-1.
struct FileAssetSlot {
    std::string fileName;
    std::string sha1;

    // The held file's cached content as UTF-8 text, or nullopt when nothing is cached under it.
    std::optional<std::string> Text() const;

    // Makes the named file the held one: nothing for the file already held (same name and SHA-1,
    // exact) or a name that is not a plain file name. The slot changes at once and `held` runs;
    // then the file comes through the file cache (DES-deciphered with the game settings' asset key
    // when `encrypt`). The file held before leaves the cache only once the new one is there: when
    // the new one fails (it cannot be deciphered), the slot holds the old one again and the error
    // goes to the caller. `owner` keeps the slot: once it is gone the task ends quietly.
    static engine::Task Load(engine::Ref<engine::Component> owner, FileAssetSlot* slot, std::string fileName,
                             std::string url, std::string sha1, bool encrypt,
                             std::function<void()> held = {});
};

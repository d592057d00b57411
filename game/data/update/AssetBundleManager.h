#pragma once
#include <string>

#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/core/base/Json.h"
#include "game/core/script/ScriptValues.h"
#include "game/core/singletons/ServiceSingleton.h"

// The update check: walks the files an update list names (the current language's text file, the
// data package, the sensitive-word list, the leader-name list) in that order, each taken from the
// cache or downloaded only when its name or SHA-1 changed. Persists across scene loads.
class AssetBundleManager : public ServiceSingleton<AssetBundleManager> {
    SK_COMPONENT(AssetBundleManager, ServiceSingleton<AssetBundleManager>)
    SKIRMISH_PATCHABLE_CLASS(AssetBundleManager);

public:
    // Ends when every file is ready. A file whose entry is incomplete, whose name is no plain file
    // name, or that fails (a damaged file whose SHA-1 still matches: it cannot be deciphered or
    // unpacked) is logged with its name and leaves its manager as it was; the check goes on.
    // Each step adds perProgress, whatever it did.
    engine::Task CheckAssetBundleVersion(Json updateList);
    // progress / totleProgress (0 when that is 0).
    float Progress() const;
    void Init() override;
    void Release() override;

    int progress = 0;
    int totleProgress = 40;
    int perProgress = 10;
};

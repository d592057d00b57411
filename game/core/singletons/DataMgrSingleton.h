#pragma once
#include <memory>

#include "engine/scene/PerWorld.h"

// Base of the table managers. Inst() creates the manager and loads it on first use; ManualReload()
// reloads it in place, so references held elsewhere see the new rows.
template <typename T>
class DataMgrSingleton {
public:
    virtual ~DataMgrSingleton() = default;

    // The manager is stored before it loads: a LoadConfig that fails leaves it registered with
    // what it had read, and later calls return it without retrying; a LoadConfig that asks for
    // its own Inst() gets the partly loaded object.
    static T& Inst() {
        auto& slot = *_inst;
        if (!slot) {
            slot.reset(new T());
            static_cast<DataMgrSingleton&>(*slot).LoadConfig();
        }
        return *slot;
    }
    static bool IsExist() { return _inst.has() && *_inst != nullptr; }

    // Loads exactly once: an absent manager is created without loading, then reloaded.
    static void ManualReload() {
        auto& slot = *_inst;
        if (!slot) slot.reset(new T());
        slot->ReloadConfig();
    }

    void ReloadConfig() { LoadConfig(); }

protected:
    DataMgrSingleton() = default;
    DataMgrSingleton(const DataMgrSingleton&) = delete;
    DataMgrSingleton& operator=(const DataMgrSingleton&) = delete;

    // Reads the manager's tables and fills it; it runs again on the same object at every reload,
    // so it clears what it fills first.
    virtual void LoadConfig() = 0;

private:
    // The table cache lives as long as the World.
    static inline engine::PerWorld<std::unique_ptr<T>> _inst;
};

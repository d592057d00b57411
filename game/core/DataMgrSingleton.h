#pragma once
#include <memory>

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
        if (!_inst) {
            _inst.reset(new T());
            static_cast<DataMgrSingleton&>(*_inst).LoadConfig();
        }
        return *_inst;
    }
    static bool IsExist() { return _inst != nullptr; }

    // Loads exactly once: an absent manager is created without loading, then reloaded.
    static void ManualReload() {
        if (!_inst) _inst.reset(new T());
        _inst->ReloadConfig();
    }

    void ReloadConfig() { LoadConfig(); }

    // Tests only: forget the manager so the next Inst() creates and loads it afresh.
    static void ResetForTests() { _inst.reset(); }

protected:
    DataMgrSingleton() = default;
    DataMgrSingleton(const DataMgrSingleton&) = delete;
    DataMgrSingleton& operator=(const DataMgrSingleton&) = delete;

    // Reads the manager's tables and fills it; it runs again on the same object at every reload,
    // so it clears what it fills first.
    virtual void LoadConfig() = 0;

private:
    static inline std::unique_ptr<T> _inst;
};

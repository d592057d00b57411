#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "game/core/singletons/ComponentSingleton.h"

// The verbose-logging switch: the stored preference "LogOn" (1 on, anything else off) or, when
// none is stored, whether this is a debug build. While on, writes one device report on its first
// frame.
class LogManager : public ComponentSingleton<LogManager> {
    SK_COMPONENT(LogManager, ComponentSingleton<LogManager>)
public:
    static inline const std::string LogOnKey = "LogOn";
    static constexpr size_t kFieldWidth = 50;

    // The switch at start from the stored preference (if any) and the kind of build.
    static bool StartSwitch(std::optional<int> stored, bool debugBuild);
    // `text` left-aligned in a field of kFieldWidth blanks; a longer text stays whole.
    static std::string Field(std::string_view text);

    void Init();
    // Flips the switch, stores it at once and says so in the log whatever its level.
    void ToggleLog();
    void Release() override {}
    void EmailToUs() {}

    bool logOn() const { return logOn_; }
    void logOn(bool on) { logOn_ = on; }

    // The device report: one "name<tab>value" line of two fields per fact.
    std::string DeviceReport() const;

    void Start() override;

protected:
    // Replaces the base's creation step: the manager is registered only through inst().
    void Awake() override { Init(); }

private:
    void ApplyLevel() const;
    bool logOn_ = false;
};

#pragma once
#include <string>

#include "engine/time/Task.h"
#include "game/ui/binding/Context.h"

class GameConfig;

// The view model of the loading screens: texts, logo, bar and the alpha of the fade cover, with a
// timed bar step (game time) and a timed fade (real time).
class LoadingModel : public Weft::Context {
    WEFT_CONTEXT(LoadingModel, Weft::Context)
    WEFT_PROPERTY(LoadingProgress, float, 0.0f)
    WEFT_PROPERTY(LoadingText, std::string)
    WEFT_PROPERTY(LoadingTip, std::string)
    WEFT_PROPERTY(Version, std::string)
    WEFT_PROPERTY(LoadingName, std::string)
    WEFT_PROPERTY(BgAlpha, float, 0.0f)
    WEFT_PROPERTY(LogoName, std::string)
public:
    // The text, a random tip and the logo of the display language; `config` is not read.
    void SetLoading(const GameConfig* config, const std::string& text);
    void SetBgAlpha(float value) { BgAlpha(value); }

    // Raises the bar by addPercentage over useTime seconds of game time, kept within [0, 1]: steps
    // repeated from a high value (the no-network retries) stop at a full bar.
    static engine::Task LoadingProgressEffect(LoadingModel* loadingModel, float useTime, float addPercentage);
    // BgAlpha from 1 to 0 (fadeout) or 0 to 1 over fadeNeedTime seconds of real time.
    engine::Task FadeBgAlpha(bool fadeout, float fadeNeedTime);

    static constexpr const char* LogoCN = "Logo_CN";
    static constexpr const char* LogoEN = "Logo_EN";
    // The logo of the display language.
    static std::string LogoOfLanguage();
};

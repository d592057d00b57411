#pragma once
// A small view model that the widget-binding sample page binds to (UIs/WidgetBindingSample), so the
// page can be checked as content and looked at with uishot.
#include <string>

#include "engine/base/Color.h"
#include "game/ui/binding/Context.h"

namespace Weft {

class WidgetSampleModel : public Context {
    WEFT_CONTEXT(WidgetSampleModel, Context)
    WEFT_PROPERTY(Title, std::string)
    WEFT_PROPERTY(Seconds, int)
    WEFT_PROPERTY(Gold, int)
    WEFT_PROPERTY(Health, float)
    WEFT_PROPERTY(HealthMax, float, 1)
    WEFT_PROPERTY(Icon, std::string)
    WEFT_PROPERTY(Picture, std::string)
    WEFT_PROPERTY(Name, std::string)
    WEFT_PROPERTY(Ready, bool)
    WEFT_PROPERTY(Hidden, bool)
    WEFT_PROPERTY(Fade, float, 1)
    WEFT_PROPERTY(Tint, engine::Color)
public:
    void OnTapOk() { ++taps; }
    WEFT_COMMAND(OnTapOk)
    int taps = 0;
};

}  // namespace Weft

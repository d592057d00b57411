#include "game/ui/bindings/SampleModel.h"

WEFT_REGISTER_NAMED(Weft::WidgetSampleModel, "WidgetSampleModel");

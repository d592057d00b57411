/*
 * Registers the view model of one text through the WEFT_REGISTER macro.
 */
#include "game/ui/binding/SingleTextModel.h"

WEFT_REGISTER(SingleTextModel);

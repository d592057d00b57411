/*
 * Registers GameController, adding no fields for a scene to fill.
 */
#include "game/frontend/startup/GameController.h"

#include "engine/scene/TypeBuilder.h"

SK_REGISTER(GameController) {}

/*
 * Registers the shared view models that ViewModelTypes finds by class name.
 */
#include "tests/game/ui/binding/Models.h"

namespace testmodels {
WEFT_REGISTER(PlayerModel);
WEFT_REGISTER(RowModel);
WEFT_REGISTER(PanelModel);
}  // namespace testmodels

#include "game/pages/army/levelmap/LevelMapPage.h"

#include "engine/scene/TypeRegistry.h"

SK_REGISTER(LevelMapPage) {}
WEFT_REGISTER(LevelMapPage);

void LevelMapPage::OnTapClose() {
    Hide();
}

/*
 * Closing hides the map page itself, while the props tab opens as a pop page through
 * PageController.
 */
#include "game/pages/army/levelmap/LevelMapPage.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(LevelMapPage) {}
WEFT_REGISTER(LevelMapPage);

void LevelMapPage::OnTapClose() {
    Hide();
}

void LevelMapPage::OnTapProps() {
    Pages::PageController::inst()->ShowPopPage("Props_Page", nullptr);
}

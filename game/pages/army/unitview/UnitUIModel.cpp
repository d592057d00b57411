/*
 * Forwards a tapped prop item's code to the live props page, frame before details.
 */
#include "game/pages/army/unitview/UnitUIModel.h"

WEFT_REGISTER(UnitUIModel);
WEFT_REGISTER(UnitPropModel);

void UnitPropModel::OnTapSelf() {
    IPropItemTarget* page = Target();
    if (!page) return;
    page->SetSelFrame(unitCode);
    page->RefreshPropInfo(unitCode);
}

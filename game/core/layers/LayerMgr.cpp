#include "game/core/layers/LayerMgr.h"

#include <cstdint>

#include "engine/scene/PerWorld.h"
#include "game/core/layers/PhysicsLayerTable.h"

std::unique_ptr<LayerMgr>& LayerMgr::Slot() {
    static engine::PerWorld<std::unique_ptr<LayerMgr>> slot;
    return *slot;
}

LayerMgr& LayerMgr::Inst() {
    auto& s = Slot();
    if (!s) s.reset(new LayerMgr());
    return *s;
}

int LayerMgr::MaskOf(int layer) {
    return static_cast<int>(std::uint32_t{1} << (static_cast<std::uint32_t>(layer) & 31u));
}

LayerMgr::LayerMgr() {
    const PhysicsLayerTable& t = PhysicsLayerTable::Current();
    Layer_Camp_ = t.NameToLayer("Camp");
    Layer_A_ = t.NameToLayer("A");
    Layer_B_ = t.NameToLayer("B");
    Layer_Terrain_ = t.NameToLayer("Terrain");
    Layer_Missile_ = t.NameToLayer("Missile");
    Layer_GUI_ = t.NameToLayer("GUI");
    Layer_UI_ = t.NameToLayer("UI");
    Layer_MineA_ = t.NameToLayer("MineA");
    Layer_MineB_ = t.NameToLayer("MineB");
    Layer_Carrier_ = t.NameToLayer("Carrier");
    LayerMask_A_ = MaskOf(Layer_A_);
    LayerMask_B_ = MaskOf(Layer_B_);
    LayerMaks_Terrain_ = MaskOf(Layer_Terrain_);
    LayerMask_MineA_ = MaskOf(Layer_MineA_);
    LayerMask_MineB_ = MaskOf(Layer_MineB_);
}

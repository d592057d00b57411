/*
 * Resolves a fixed set of layer names to numbers through PhysicsLayerTable::Current() and derives
 * single-bit masks for some of them. Inst() does this on first use and keeps the result in a
 * per-world slot. A table given to PhysicsLayerTable::Install must therefore be in place before
 * the first Inst() call, or its numbers are not seen here.
 */
#include "game/core/layers/LayerMgr.h"

#include <cstdint>
#include <string>

#include "engine/scene/PerWorld.h"
#include "game/core/base/MyDebug.h"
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
    // Layer 8 gives 1 << 8 = 256. For -1 the unsigned value 4294967295 & 31 is 31, so only the top
    // bit is set. Shifting an unsigned one keeps that case well defined.
    return static_cast<int>(std::uint32_t{1} << (static_cast<std::uint32_t>(layer) & 31u));
}

LayerMgr::LayerMgr() {
    const PhysicsLayerTable& t = PhysicsLayerTable::Current();
    // A missing name keeps -1, whose mask would quietly be layer 31: say so once.
    auto find = [&t](const char* name) {
        int layer = t.NameToLayer(name);
        if (layer < 0)
            MyDebug::Debug::LogError(std::string("The physics layer table has no layer \"") + name + "\"");
        return layer;
    };
    Layer_Camp_ = find("Camp");
    Layer_A_ = find("A");
    Layer_B_ = find("B");
    Layer_Terrain_ = find("Terrain");
    Layer_Missile_ = find("Missile");
    Layer_GUI_ = find("GUI");
    Layer_UI_ = find("UI");
    Layer_MineA_ = find("MineA");
    Layer_MineB_ = find("MineB");
    Layer_Carrier_ = find("Carrier");
    // The masks are computed from the members just assigned, so they have to follow the lookups.
    LayerMask_A_ = MaskOf(Layer_A_);
    LayerMask_B_ = MaskOf(Layer_B_);
    LayerMaks_Terrain_ = MaskOf(Layer_Terrain_);
    LayerMask_MineA_ = MaskOf(Layer_MineA_);
    LayerMask_MineB_ = MaskOf(Layer_MineB_);
}

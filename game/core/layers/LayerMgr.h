#pragma once
#include <memory>

// The numbers and masks of the named physics layers the battle code uses. Looked up once, when
// the instance is created; later changes of the physics settings are not picked up.
class LayerMgr {
public:
    static LayerMgr& Inst();
    // Tests only: the next Inst() looks the names up again.

    int Layer_Camp() const { return Layer_Camp_; }
    int Layer_A() const { return Layer_A_; }
    int Layer_B() const { return Layer_B_; }
    int Layer_Terrain() const { return Layer_Terrain_; }
    int Layer_Missile() const { return Layer_Missile_; }
    int Layer_GUI() const { return Layer_GUI_; }
    int Layer_UI() const { return Layer_UI_; }
    int Layer_MineA() const { return Layer_MineA_; }
    int Layer_MineB() const { return Layer_MineB_; }
    int Layer_Carrier() const { return Layer_Carrier_; }

    int LayerMask_A() const { return LayerMask_A_; }
    int LayerMask_B() const { return LayerMask_B_; }
    int LayerMaks_Terrain() const { return LayerMaks_Terrain_; }
    int LayerMask_MineA() const { return LayerMask_MineA_; }
    int LayerMask_MineB() const { return LayerMask_MineB_; }

private:
    LayerMgr();
    // A missing layer (-1) gives bit 31: the number is taken mod 32 as a shift count.
    static int MaskOf(int layer);

    int Layer_Camp_, Layer_A_, Layer_B_, Layer_Terrain_, Layer_Missile_, Layer_GUI_, Layer_UI_, Layer_MineA_,
        Layer_MineB_, Layer_Carrier_;
    int LayerMask_A_, LayerMask_B_, LayerMaks_Terrain_, LayerMask_MineA_, LayerMask_MineB_;

    static std::unique_ptr<LayerMgr>& Slot();
};

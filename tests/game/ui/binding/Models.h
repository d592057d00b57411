/*
 * Declares models with properties of many value types, a child, a collection and commands, so that
 * one PanelModel can serve most lookups and conversions. The macros build a member table for the
 * class and chain it to that of the base named in WEFT_CONTEXT.
 */
#pragma once
// Small view models shared by the binding tests.
#include <cstdint>
#include <string>

#include "game/ui/binding/Collection.h"
#include "game/ui/binding/Context.h"

namespace testmodels {

class PlayerModel : public Weft::Context {
    WEFT_CONTEXT(PlayerModel, Weft::Context)
    WEFT_PROPERTY(Gold, int)
    WEFT_PROPERTY(Name, std::string)
};

class RowModel : public Weft::Context {
    WEFT_CONTEXT(RowModel, Weft::Context)
public:
    // The label is set even from the default argument, so a row made without a text holds an empty
    // label and not null.
    explicit RowModel(std::string label = {}) { Label(std::move(label)); }
    WEFT_PROPERTY(Label, std::string)
};

class PanelModel : public Weft::Context {
    WEFT_CONTEXT(PanelModel, Weft::Context)
    WEFT_PROPERTY(Title, std::string, "Ready")
    WEFT_TYPED_PROPERTY(Count, Weft::IntProperty)
    WEFT_PROPERTY(Ratio, float)
    WEFT_PROPERTY(Scale, double)
    WEFT_PROPERTY(Big, std::int64_t)
    WEFT_PROPERTY(Small, std::int16_t)
    WEFT_PROPERTY(Level, std::uint8_t)
    WEFT_PROPERTY(On, bool)
    WEFT_PROPERTY(Tint, engine::Color)
    WEFT_PROPERTY(Offset, engine::Vector3)
    WEFT_CHILD(Player, PlayerModel)
    WEFT_COLLECTION(Rows, RowModel)
public:
    void OnTapOk() { ++taps; }
    WEFT_COMMAND(OnTapOk)
    void OnPick(int) {}
    WEFT_COMMAND(OnPick)
    int taps = 0;
};

// Declares again a name its base has.
class ShadowModel : public PanelModel {
    // Naming PanelModel as the base chains both tables, which is what makes Title ambiguous here.
    WEFT_CONTEXT(ShadowModel, PanelModel)
    WEFT_PROPERTY(Title, std::string)
};

}  // namespace testmodels

#pragma once
#include <string>

#include "engine/scene/PerWorld.h"
#include "game/ui/binding/Context.h"

// One unit item of the army pages' lists (the upgrade list, the troop queue's candidates and
// slots). The item's template builds its icon from `constructText`, a JSON object naming the unit.
class UnitUIModel : public Weft::Context {
    WEFT_CONTEXT(UnitUIModel, Weft::Context)
    WEFT_PROPERTY(constructText, std::string)
    WEFT_PROPERTY(lockVisible, bool, false)
    WEFT_PROPERTY(tipVisible, bool, false)
    WEFT_PROPERTY(armylvText, std::string)
    WEFT_PROPERTY(propnumText, std::string)
    WEFT_PROPERTY(traincostText, std::string)
    WEFT_PROPERTY(BindUnitCode, std::string)
};

// Who a prop item's tap reaches: the props page while it lives.
class IPropItemTarget {
public:
    virtual void SetSelFrame(const std::string& code) = 0;
    virtual void RefreshPropInfo(const std::string& code) = 0;

protected:
    ~IPropItemTarget() = default;
};

// One item of the props page: its count, its picture and the prop it stands for.
class UnitPropModel : public Weft::Context {
    WEFT_CONTEXT(UnitPropModel, Weft::Context)
    WEFT_PROPERTY(propnumText, std::string)
    WEFT_PROPERTY(iconSprite, std::string)
public:
    std::string unitCode;

    // Selects the item's prop on the props page and shows its details; nothing without the page.
    void OnTapSelf();
    WEFT_COMMAND(OnTapSelf)

    // The props page sets itself when made and clears itself when destroyed.
    static void SetTarget(IPropItemTarget* page) { *target_ = page; }
    static IPropItemTarget* Target() { return *target_; }

private:
    static inline engine::PerWorld<IPropItemTarget*> target_;
};

#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/base/Vector3.h"
#include "engine/scene/PerWorld.h"
#include "engine/time/Task.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/binding/ComponentContext.h"
#include "game/ui/pages/BasePage.h"

// One prop of the props list: the owned count, its sprite and code; a tap selects it.
class PropListItem : public Weft::Context {
    WEFT_CONTEXT(PropListItem, Weft::Context)
    WEFT_PROPERTY(propnumText, std::string)
    WEFT_PROPERTY(iconSprite, std::string)
    WEFT_PROPERTY(unitCode, std::string)
public:
    void OnTapItem();
    WEFT_COMMAND(OnTapItem)
};

// The props tab: every prop of the table with the number owned, the selected prop's details, and
// one pack bought with gold (applied at once, sent with the next batch, queued when a slot is free).
class PropPage : public Weft::ComponentContext {
    SK_COMPONENT(PropPage, Weft::ComponentContext)
    WEFT_CONTEXT(PropPage, Weft::ComponentContext)
    WEFT_COLLECTION(proptotalList, PropListItem)
    WEFT_PROPERTY(propnameText, std::string)
    WEFT_PROPERTY(iconSprite, std::string)
    WEFT_PROPERTY(descText, std::string)
    WEFT_PROPERTY(addcountText, std::string)
    WEFT_PROPERTY(buycostText, std::string)
public:
    engine::Ref<engine::Transform> transGrid;
    engine::Ref<engine::Transform> transSel;
    std::map<std::string, engine::Vector3> posTable;

    static PropPage* Instance();
    static std::optional<std::string>& curSelProp() { return *curSelProp_; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Refresh();
    void SetSelFrame(const std::string& code);
    void RefreshPropInfo(const std::string& code);
    void OnTapBuy();
    WEFT_COMMAND(OnTapBuy)

private:
    engine::Task RecordPositions();
    static inline engine::PerWorld<engine::Ref<PropPage>> instance_;
    static inline engine::PerWorld<std::optional<std::string>> curSelProp_;
};

// A pop page around the props tab, for a way to it outside the deploy page.
class PropsTabPage : public BasePage {
    SK_COMPONENT(PropsTabPage, BasePage)
    WEFT_CONTEXT(PropsTabPage, BasePage)
public:
    static constexpr const char* Name = "Props_Page";
    void OnTapClose();
    WEFT_COMMAND(OnTapClose)

protected:
    void OnCreate(const PageDataPtr&) override {}
};

#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/core/base/Hook.h"
#include "game/data/records/LevelRecords.h"
#include "game/pages/army/unitview/UnitUIModel.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/binding/ComponentContext.h"

// The troop queue tab of the deploy page: the army, super-weapon and prop queues as rows of slots
// (usable up to the player level, locked beyond), each beside a grid of the candidates that may go
// in. The slots and their drops rewrite the queues (SlotController); this page builds the rows from
// the queues each time it is shown and re-sorts the candidates so queued ones go last.
class QueuePage : public Weft::ComponentContext {
    SK_COMPONENT(QueuePage, Weft::ComponentContext)
    WEFT_CONTEXT(QueuePage, Weft::ComponentContext)
    WEFT_PROPERTY(armytipText, std::string)
    WEFT_PROPERTY(weapontipText, std::string)
    WEFT_PROPERTY(proptipText, std::string)
    WEFT_COLLECTION(armyoutList, UnitUIModel)
    WEFT_COLLECTION(armytotalList, UnitUIModel)
    WEFT_COLLECTION(superoutList, UnitUIModel)
    WEFT_COLLECTION(supertotalList, UnitUIModel)
    WEFT_COLLECTION(propoutList, UnitUIModel)
    WEFT_COLLECTION(proptotalList, UnitUIModel)
public:
    static constexpr const char* Child_Queue = "Child_Queue";
    // Key of a candidate queued for good: it goes to the end of its grid.
    static constexpr int QueuedKey = 999;

    // The UI tutorial lives above the pages; until its owner installs it no stage begins.
    static inline Hook<void(ToturialStage, std::function<bool()>)> beginTutorial{"QueuePage.beginTutorial"};

    engine::Ref<engine::Transform> outQueueFather;
    engine::Ref<engine::Transform> totalQueueFather;
    engine::Ref<engine::Transform> totalArmyGrid;
    engine::Ref<engine::Transform> totalWeaponGrid;
    engine::Ref<engine::Transform> totalPropGrid;

    static QueuePage* Instance();
    static engine::Transform* outContainer();
    static engine::Transform* totalContainer();

    // Rebuilds the three rows on the page object; nothing before the server profile is imported.
    static void Refresh();
    static void UpdateHintMsg();
    // Re-sorts the three candidate grids; nothing without a page.
    static void SortItems();
    // The sort key of a candidate: 999 for a queued unit or a queued prop owned once, else its
    // place among the candidates (-1, logged, when it is none of them).
    static int SortKey(const std::string& code, const std::vector<std::string>& candidates,
                       const std::vector<std::string>& queue);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Row;
    void RefreshRows();
    void BuildRow(const Row& row);
    void InsertFixedUnits();
    void DoUpdateHintMsg();
    void StartSorts();
    engine::Task SortGrid(engine::Ref<engine::Transform> grid, std::vector<std::string> candidates,
                          std::vector<std::string> queue);
    engine::Task Tutorial();
    static int NextRnd();
};

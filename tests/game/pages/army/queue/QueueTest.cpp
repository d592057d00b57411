// The troop queue tab inside the deploy page: rows built from the queues, the candidate sort, and
// the drops of army, super-weapon and prop icons under synthetic pointer drags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UIRoot.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/tables/SlotMgr.h"
#include "game/data/tables/units/UnitInfoMgr.h"
#include "game/pages/army/deploy/DeployPage.h"
#include "game/pages/army/queue/QueuePage.h"
#include "game/pages/army/queue/SlotController.h"
#include "game/ui/overlays/PromptMsgPage.h"
#include "game/ui/pages/PageController.h"
#include "tests/game/pages/army/support/ArmyFixture.h"

namespace {

using List = std::vector<std::string>;

// Army slots 1-3 from level 1, 4 and 5 beyond the tables' levels; weapon slots 1 and 2 (level 3);
// prop slots 1-3 from level 1.
const char* const kSlots = R"({"1": {"NormalLevel": 1, "SuperLevel": 1, "CardLevel": 1},
                                "2": {"NormalLevel": 1, "SuperLevel": 3, "CardLevel": 1},
                                "3": {"NormalLevel": 1, "CardLevel": 1},
                                "4": {"NormalLevel": 4},
                                "5": {"NormalLevel": 9}})";

// Drives the tab through queued input events instead of calling its drop handlers, then compares
// three views of the result: the slots of a row, the icons below it and the stored queue. Units
// and weapons come from the base fixture's tables; only the slots are replaced here.
class QueueTab : public army_test::ArmyFixture {
protected:
    void SetUp() override {
        ArmyFixture::SetUp();
        Package({{"slotData", kSlots}});
        // Only slotData was replaced, so only its manager needs to read again.
        SlotMgr::ManualReload();
        Texts(R"({"ARMYOUT_QUEUE": "all army", "WEAPONOUT_QUEUE": "all weapons", "NOPROP": "no props",
                  "Tip_UnlockSlot": "opens at {0}"})");
        {
            engine::World::CreationScope scope;
            engine::UIRoot::Create();
        }
        // With st_4 recorded the army queue is taken as stored. Without it the page puts E1 in
        // front when it is missing, which would upset tests that queue other units.
        TSRecordMgr::inst().LoadTSData(R"({"Toturial": ["st_4"]})");
    }
    // Sets the exp at which the level begins, for example 300 for level 3 in the fixture's table.
    void Level(int level) { UserProfile::inst().Exp(ExpDataMgr::Inst().GetMinExp(level)); }
    void Queues(const List& army, const List& weapons, const List& props = {}) {
        LocalUserProfile* local = LocalUserProfile::inst();
        local->ConfArmyList(army);
        local->ConfWeaponList(weapons);
        local->ConfPropList(props);
    }
    // The page on its queue tab, its slots built.
    void Open() {
        // Cases in a loop find the page still open on the queue tab. Moving to the props tab first
        // makes the later toggle a real change of tab, so the rows are built from the new queues.
        // Level, owned props and queues must be set before Open.
        if (DeployPage* shown = DeployPage::Instance()) {
            shown->OnToggleProp();
            Frames(1);
        }
        UserProfile::inst().ProfileImported();
        Pages::PageController::inst()->ShowBasePage(DeployPage::Name);
        Frames(2);
        ASSERT_TRUE(DeployPage::Instance());
        DeployPage::Instance()->OnToggleQueue();
        Frames(6);
        ASSERT_TRUE(QueuePage::Instance());
    }
    // Looks among the queue rows under Out first and then among the candidate grids under Total,
    // so callers pass only the grid's name. Gives null when neither has it.
    engine::Transform* Grid(const char* name) {
        engine::Transform* page = QueuePage::Instance()->transform();
        engine::Transform* t = page->Find(std::string("Out/") + name);
        return t ? t : page->Find(std::string("Total/") + name);
    }
    // Indexes count from 0 while the slot table counts from 1, so index 3 is slot "4". An index
    // past the last child gives null.
    SlotController* Slot(const char* grid, int i) {
        engine::Transform* g = Grid(grid);
        return g && i < g->childCount() ? g->GetChild(i)->gameObject()->GetComponent<SlotController>()
                                        : nullptr;
    }
    // A candidate slot by the code it stands for.
    SlotController* Candidate(const std::string& code) {
        return SlotController::FindContainer(QueuePage::totalContainer(), code);
    }
    // Each slot of a row: the code it holds, "" for none, "#" when locked.
    List Row(const char* grid) {
        List out;
        engine::Transform* g = Grid(grid);
        for (int i = 0; g && i < g->childCount(); ++i) {
            const SlotController* s = Slot(grid, i);
            // The lock is tested first, so a locked slot reads "#" whatever it holds. At level 1
            // with E1 queued the army row is E1, two blanks and two "#", as slots 4 and 5 open at
            // levels 4 and 9.
            out.push_back(s->IsLocked() ? "#" : s->TransIcon ? s->TransIcon->gameObject()->name() : "");
        }
        return out;
    }
    engine::Vector2 ScreenOf(const engine::Transform* t) {
        return engine::UICamera::First()->UIToScreen(t->position());
    }
    void Pointer(engine::InputEventType type, engine::Vector2 at) {
        engine::InputEvent e;
        e.type = type;
        e.pointerId = -1;
        e.position = at;
        // The event is stamped for the coming frame and that frame is run at once, so it has been
        // handled when this returns. Down, moves and up share one pointerId, which makes them a
        // single gesture.
        engine::Input::Queue(engine::Time::frameCount() + 1, e);
        Frames(1);
    }
    // Moves in fifths of the way, so a drag over 100 units passes 20, 40, 60, 80 and 100. The last
    // move already lies on the target, so the release happens over it.
    void Drag(engine::Vector2 from, engine::Vector2 to) {
        Pointer(engine::InputEventType::PointerDown, from);
        for (int i = 1; i <= 5; ++i)
            Pointer(engine::InputEventType::PointerMove, from + (to - from) * (i / 5.0f));
        Pointer(engine::InputEventType::PointerUp, to);
        Frames(12);  // return tweens, parent resets, sorts
    }
    void Drag(const SlotController* from, const engine::Transform* to) {
        // Both positions are read before the press, so slots that shift during the drag do not
        // change where it ends.
        Drag(ScreenOf(from->transform()), ScreenOf(to));
    }
    // These hand back references to the stored lists, so a test sees the queue as it is now. It
    // also lets begin() and end() from two calls belong to the same list.
    const List& Army() { return LocalUserProfile::inst()->ConfArmyList(); }
    const List& Weapons() { return LocalUserProfile::inst()->ConfWeaponList(); }
    const List& Props() { return LocalUserProfile::inst()->ConfPropList(); }
    // The icons below a row in hierarchy order: what a queue is read back from.
    List Icons(const char* grid) {
        List out;
        for (EquiptController* e : Grid(grid)->gameObject()->GetComponentsInChildren<EquiptController>())
            out.push_back(e->gameObject()->name());
        return out;
    }
};

TEST_F(QueueTab, RowsShowTheQueuesInTheirUsableSlots) {
    struct Case {
        const char* name;
        int level;
        bool tutorialDone;
        List army, weapons, props;
        std::string owned;  // the purchased props record
        // The rows are what the slots show; the lists after them are what remains stored. They
        // differ when more is stored than there are usable slots.
        List armyRow, weaponRow, propRow;
        List armyAfter, weaponsAfter;
        std::string armyHint, weaponHint, propHint;
    };
    const Case cases[] = {
        {"a new player: E1 and the first weapon lead",
         1,
         false,
         {},
         {},
         {},
         "{}",
         {"E1", "", "", "#", "#"},
         {"", "#"},
         {"", "", ""},
         {"E1"},
         {},
         "",
         "",
         "no props"},
        {"a weapon queue without M1 keeps it",
         1,
         false,
         {"E2"},
         {"S1"},
         {},
         "{}",
         {"E1", "E2", "", "#", "#"},
         {"S1", "#"},
         {"", "", ""},
         {"E1", "E2"},
         {"S1"},
         "all army",
         "",
         "no props"},
        {"three units in three usable slots",
         2,
         true,
         {"E3", "E1", "E2"},
         {},
         {},
         "{}",
         {"E3", "E1", "E2", "#", "#"},
         {"", "#"},
         {"", "", ""},
         {"E3", "E1", "E2"},
         {},
         "all army",
         "",
         "no props"},
        {"four stored, three usable: the fourth is kept, not shown",
         3,
         true,
         {"E1", "E2", "E3", "T1"},
         {"M5", "S1", "S2", "M6"},
         {"P2"},
         R"({"P2": 2})",
         {"E1", "E2", "E3", "#", "#"},
         {"M5", "S1"},
         {"P2", "", ""},
         {"E1", "E2", "E3", "T1"},
         {"M5", "S1", "S2", "M6"},
         "all army",
         "all weapons",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level(c.level);
        // An empty record stands for a player who has not finished st_4, the condition for E1
        // being added.
        TSRecordMgr::inst().LoadTSData(c.tutorialDone ? R"({"Toturial": ["st_4"]})" : "{}");
        PropRecordMgr::inst().LoadPurchasedProps(c.owned);
        Queues(c.army, c.weapons, c.props);
        Open();
        EXPECT_EQ(Row("ArmyOut"), c.armyRow);
        EXPECT_EQ(Row("SuperOut"), c.weaponRow);
        EXPECT_EQ(Row("PropOut"), c.propRow);
        EXPECT_EQ(Army(), c.armyAfter);
        EXPECT_EQ(Weapons(), c.weaponsAfter);
        // The army and weapon hints appear once everything open at the level is queued. At level 1
        // that is E1 and E2, so E1 alone gives no hint. At level 3 T1 counts as queued although no
        // slot shows it. The prop hint depends on owning none.
        EXPECT_EQ(QueuePage::Instance()->armytipText(), c.armyHint);
        EXPECT_EQ(QueuePage::Instance()->weapontipText(), c.weaponHint);
        EXPECT_EQ(QueuePage::Instance()->proptipText(), c.propHint);
    }
}

TEST_F(QueueTab, StoredEntriesBeyondTheUsableSlotsGoWhenADropRewritesTheQueue) {
    Level(3);
    Queues({"E1", "E2", "E3", "T1"}, {});
    Open();
    // Opening the page must not trim the queue: the fourth entry has no slot but is still stored.
    EXPECT_EQ(Army().size(), 4u);
    // The drop writes the queue back from the icons in the row. T1 never had an icon there, so it
    // is lost, while E1 and E2 change places.
    Drag(Slot("ArmyOut", 0), Slot("ArmyOut", 1)->transform());
    EXPECT_EQ(Army(), (List{"E2", "E1", "E3"}));
}

TEST_F(QueueTab, CandidatesCountQueuedPropsAndShowNoIconForWhatIsQueued) {
    Level(1);
    PropRecordMgr::inst().LoadPurchasedProps(R"({"P1": 3, "P2": 1, "P3": 2})");
    Queues({"E1"}, {}, {"P1", "P2"});
    Open();
    auto* items = &QueuePage::Instance()->proptotalList();
    ASSERT_EQ(items->Count(), 3);
    List counts;
    for (int i = 0; i < items->Count(); ++i) counts.push_back(items->GetItem(i)->propnumText());
    // Each count is the number owned less the one queued: P1 has 3 - 1 = 2, P2 has 1 - 1 = 0 and
    // P3, not queued, keeps 2. A prop with 0 left stays in the list.
    EXPECT_EQ(counts, (List{"2", "0", "2"}));
    // P1 has two left and still shows no icon, because being queued is what removes it. The same
    // code therefore cannot be dragged into a second slot.
    EXPECT_FALSE(Candidate("P1")->TransIcon);
    EXPECT_TRUE(Candidate("P3")->TransIcon);
    EXPECT_FALSE(Candidate("E1")->TransIcon);
    EXPECT_TRUE(Candidate("E2")->TransIcon);
}

TEST_F(QueueTab, SortKeysAreNumbersSoQueuedOnesGoLastAmongTwelve) {
    // Twelve army units of level 1: a text sort would put "10" and "11" before "2".
    std::string units = "{";
    // The index in this list is also written as the unit's ord, so the table and the expected keys
    // follow the same order.
    const List codes{"E1", "E2", "E3", "T1", "T2", "T3", "T4", "T5", "T6", "F1", "F2", "F3"};
    for (size_t i = 0; i < codes.size(); ++i)
        units += (i ? "," : "") + std::string("\"") + codes[i] +
                 R"(": {"uLev": 1, "uCnd": 1, "train": 1, "ord": )" + std::to_string(i) + "}";
    Package({{"unitInfo", units + "}"}});
    UnitInfoMgr::ManualReload();
    Level(1);
    Queues({"E2", "T1"}, {});
    // An unqueued code's key is its index in the list, from 0 for E1 to 11 for F3. A queued code
    // gets QueuedKey in place of its index, and a code missing from the list gets -1.
    EXPECT_EQ(QueuePage::SortKey("E1", codes, Army()), 0);
    EXPECT_EQ(QueuePage::SortKey("E2", codes, Army()), QueuePage::QueuedKey);
    EXPECT_EQ(QueuePage::SortKey("F3", codes, Army()), 11);
    EXPECT_EQ(QueuePage::SortKey("M9", codes, Army()), -1);
    Open();
    List laidOut;
    for (engine::Transform* row :
         Grid("ArmyGrid")->gameObject()->GetComponent<engine::UIGrid>()->GetChildList())
        laidOut.push_back(row->gameObject()->GetComponent<SlotController>()->childName);
    // The ten free units keep their table order. E2 and T1 share one key at the end and stay in
    // order between themselves.
    EXPECT_EQ(laidOut, (List{"E1", "E3", "T2", "T3", "T4", "T5", "T6", "F1", "F2", "F3", "E2", "T1"}));
    // The rows take back their places before the candidates change, so fewer candidates cut the last.
    Package({{"unitInfo",
              R"({"E1": {"uLev": 1, "uCnd": 1, "ord": 1}, "E2": {"uLev": 1, "uCnd": 1, "ord": 2}})"}});
    UnitInfoMgr::ManualReload();
    QueuePage::Refresh();
    Frames(4);
    EXPECT_EQ(Grid("ArmyGrid")->childCount(), 2);
    // E2 stood eleventh in the sorted layout and must now be second, so list index and row agree
    // again after the refresh.
    EXPECT_EQ(QueuePage::Instance()->armytotalList().GetItem(1)->BindUnitCode(), "E2");
}

TEST_F(QueueTab, ArmyAndWeaponDropsMoveSwapReplaceOrReturn) {
    struct Case {
        const char* name;
        const char* fromGrid;
        std::string from;  // a slot index of a queue row, or the code of a candidate
        const char* toGrid;
        std::string to;  // the same, or "area" for the candidate area's empty ground
        List army, weapons;
    };
    // Queues are stored without gaps. Moving E1 to index 2 leaves blank, E2, E1 in the row, which
    // is stored as E2, E1, the same as a swap. Moving the only weapon to its other slot therefore
    // changes nothing stored.
    const Case cases[] = {
        {"into an empty slot", "ArmyOut", "0", "ArmyOut", "2", {"E2", "E1"}, {"M5"}},
        {"two queued swap", "ArmyOut", "0", "ArmyOut", "1", {"E2", "E1"}, {"M5"}},
        {"a candidate replaces a queued unit", "ArmyGrid", "E3", "ArmyOut", "0", {"E3", "E2"}, {"M5"}},
        {"a queued unit onto a free candidate: they exchange",
         "ArmyOut",
         "0",
         "ArmyGrid",
         "E3",
         {"E3", "E2"},
         {"M5"}},
        {"onto the candidate area's empty ground", "ArmyOut", "0", "ArmyGrid", "area", {"E1", "E2"}, {"M5"}},
        {"onto a candidate whose unit is queued", "ArmyOut", "0", "ArmyGrid", "E2", {"E1", "E2"}, {"M5"}},
        {"an army unit onto a weapon slot", "ArmyOut", "0", "SuperOut", "1", {"E1", "E2"}, {"M5"}},
        {"onto a locked slot", "ArmyOut", "0", "ArmyOut", "4", {"E1", "E2"}, {"M5"}},
        {"a weapon into its free slot", "SuperOut", "0", "SuperOut", "1", {"E1", "E2"}, {"M5"}},
        {"a weapon candidate replaces the queued one",
         "SuperGrid",
         "S1",
         "SuperOut",
         "0",
         {"E1", "E2"},
         {"S1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level(3);
        // Every case starts from the same queues, since the drop before it may have rewritten
        // them.
        Queues({"E1", "E2"}, {"M5"});
        Open();
        // A leading digit means a slot index in the named row. Unit codes begin with a letter, so
        // "E3" is looked up among the candidates and the grid name is not used.
        auto slotOf = [this](const char* grid, const std::string& at) {
            return std::isdigit(static_cast<unsigned char>(at[0])) ? Slot(grid, std::stoi(at))
                                                                   : Candidate(at);
        };
        SlotController* from = slotOf(c.fromGrid, c.from);
        // Without an icon there is nothing to drag, and the cases that expect unchanged queues
        // would pass without testing anything.
        ASSERT_TRUE(from && from->TransIcon);
        const engine::Transform* to = c.to == "area" ? QueuePage::totalContainer()->Find("DropArea")
                                                     : slotOf(c.toGrid, c.to)->transform();
        Drag(from, to);
        EXPECT_EQ(Army(), c.army);
        EXPECT_EQ(Weapons(), c.weapons);
        // What the rows show is what the queues hold, in slot order, and every unit is somewhere.
        EXPECT_EQ(Icons("ArmyOut"), Army());
        EXPECT_EQ(Icons("SuperOut"), Weapons());
        // These are the army units open at level 3. Each must have its icon among the candidates
        // or be queued, which catches an icon lost during an exchange or a return.
        for (const char* code : {"E1", "E2", "E3", "T1"})
            EXPECT_TRUE(Candidate(code)->TransIcon ||
                        std::find(Army().begin(), Army().end(), code) != Army().end())
                << code;
    }
}

TEST_F(QueueTab, AMoveIntoAnEmptySlotShowsTheHintWhereItCameFrom) {
    Level(1);
    Queues({"E1", "E2"}, {});
    Open();
    // The hint sprite marks a usable slot without an icon, so it is off at the filled index 0 and
    // on at the empty index 2. The move must flip both.
    EXPECT_FALSE(Slot("ArmyOut", 0)->tipSprite->activeSelf());
    EXPECT_TRUE(Slot("ArmyOut", 2)->tipSprite->activeSelf());
    Drag(Slot("ArmyOut", 0), Slot("ArmyOut", 2)->transform());
    EXPECT_EQ(Army(), (List{"E2", "E1"}));
    EXPECT_TRUE(Slot("ArmyOut", 0)->tipSprite->activeSelf());
    EXPECT_FALSE(Slot("ArmyOut", 2)->tipSprite->activeSelf());
}

TEST_F(QueueTab, PropsGoInComeOutAndKeepTheirCounts) {
    Level(1);
    PropRecordMgr::inst().LoadPurchasedProps(R"({"P1": 3, "P2": 1})");
    Queues({"E1"}, {}, {"P1"});
    Open();
    // The labels are fetched once and kept, so the checks follow the same two labels through all
    // the drags below.
    engine::UILabel* p1Count = Candidate("P1")->labelnumProp.get();
    engine::UILabel* p2Count = Candidate("P2")->labelnumProp.get();
    EXPECT_EQ(p1Count->text(), "2");
    // A queued prop dropped anywhere in the candidate area leaves the queue and counts again.
    Drag(Slot("PropOut", 0), QueuePage::totalContainer()->Find("DropArea"));
    EXPECT_EQ(Props(), List{});
    EXPECT_EQ(p1Count->text(), "3");
    EXPECT_EQ(Row("PropOut"), (List{"", "", ""}));
    // A prop owned once: no count while dragged or queued, its count back when it comes home.
    const engine::Vector2 from = ScreenOf(Candidate("P2")->transform());
    // The drag is played by hand here so the test can look while the button is still down. The
    // pointer rises by 12, 24 and 36 before the check.
    Pointer(engine::InputEventType::PointerDown, from);
    for (int i = 1; i <= 3; ++i)
        Pointer(engine::InputEventType::PointerMove, from + engine::Vector2{0, 12.0f * i});
    // Lifting the only P2 leaves 1 - 1 = 0 to count, so its label is hidden before any drop has
    // changed the queue.
    EXPECT_FALSE(p2Count->gameObject()->activeSelf());
    const engine::Vector2 slot = ScreenOf(Slot("PropOut", 1)->transform());
    Pointer(engine::InputEventType::PointerMove, slot);
    Pointer(engine::InputEventType::PointerUp, slot);
    Frames(6);
    EXPECT_EQ(Props(), List{"P2"});
    // The prop stays in the slot it was dropped on, with index 0 left blank, though the stored
    // queue holds only P2.
    EXPECT_EQ(Row("PropOut"), (List{"", "P2", ""}));
    EXPECT_FALSE(p2Count->gameObject()->activeSelf());
    Drag(Slot("PropOut", 1), QueuePage::totalContainer()->Find("DropArea"));
    EXPECT_EQ(Props(), List{});
    EXPECT_TRUE(p2Count->gameObject()->activeSelf());
    // Onto a queued prop from the candidates: the queued one goes home, the new one takes its slot.
    Drag(Candidate("P1"), Slot("PropOut", 0)->transform());
    EXPECT_EQ(Props(), List{"P1"});
    EXPECT_EQ(p1Count->text(), "2");
    // Aims at the icon lying in the slot instead of the slot itself, so the drop must also work
    // when it lands on a queued prop. P1's count goes back from 2 to 3.
    Drag(Candidate("P2"), Slot("PropOut", 0)->TransIcon.get());
    EXPECT_EQ(Props(), List{"P2"});
    EXPECT_EQ(p1Count->text(), "3");
    EXPECT_TRUE(Candidate("P1")->TransIcon);
}

TEST_F(QueueTab, ALockedSlotsTapTellsItsUnlockLevel) {
    Level(1);
    Queues({"E1"}, {});
    Open();
    SlotController* fourth = Slot("ArmyOut", 3);
    ASSERT_TRUE(fourth->IsLocked());
    // The tap goes to the lock sprite, and down and up share one position with no move between, so
    // it cannot turn into a drag.
    const engine::Vector2 at = ScreenOf(fourth->spriteLock->transform());
    Pointer(engine::InputEventType::PointerDown, at);
    Pointer(engine::InputEventType::PointerUp, at);
    Frames(2);
    auto* toast = Pages::PageController::inst()->GetActivePage("PromptMsgPage");
    ASSERT_TRUE(toast);
    PromptMsgPage* page = toast->GetComponent<PromptMsgPage>();
    // Index 3 is slot "4" of kSlots, whose NormalLevel is 4. That number fills {0} in the
    // Tip_UnlockSlot text.
    EXPECT_EQ(page->text, "opens at 4");
    EXPECT_FLOAT_EQ(page->sustain, 3.0f);
}

}  // namespace

/*
 * Checks a view-model collection by pairing each change with the events it raises. A recorder
 * subscribes to those events and writes a line for each, mostly with the list as it stood at that
 * moment, so one log shows the order, the arguments and whether the change had already happened.
 * The first test runs a table of changes on fresh three-item lists; the second looks at the
 * collection from inside an insert handler and at its edges.
 */
#include "game/ui/binding/Collection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Item : Weft::Context {
    explicit Item(std::string n) : name(std::move(n)) {}
    std::string name;
};
using Items = Weft::Collection<Item>;

// Records every event with what the collection held when it was raised.
struct Recorder {
    // The handlers capture this and are never removed, so no event may be raised once the recorder
    // is gone. The collection must outlive it too, being held by reference.
    explicit Recorder(Items& c) : items(c) {
        c.OnItemInsert += Weft::ItemInsertDelegate([this](int p, Weft::Context* i) {
            log.push_back("insert " + std::to_string(p) + " " + static_cast<Item*>(i)->name + " " + State());
        });
        c.OnItemRemove += Weft::ItemRemoveDelegate(
            [this](int p) { log.push_back("remove " + std::to_string(p) + " " + State()); });
        c.OnItemsClear += Weft::ItemsClearDelegate([this] { log.push_back("clear " + State()); });
        c.OnItemsReorder += Weft::ItemsReorderDelegate([this](int a, int b) {
            log.push_back("reorder " + std::to_string(a) + ">" + std::to_string(b) + " " + State());
        });
        c.OnCenterItem += Weft::CenterItemDelegate([this](int p, float d) {
            // The float prints as "0.300000" and is cut to its first three characters, "0.3".
            log.push_back("center " + std::to_string(p) + " " + std::to_string(d).substr(0, 3));
        });
    }
    // "[a,b]" and the count the collection reports.
    std::string State() const {
        // A length above 1 means a name already follows the bracket, so a comma is due. The count
        // is appended from Count(), so "[a,b]2" checks it against the items themselves.
        std::string s = "[";
        for (const auto& i : items.Items()) s += (s.size() > 1 ? "," : "") + i->name;
        return s + "]" + std::to_string(items.Count());
    }
    Items& items;
    std::vector<std::string> log;
};

std::shared_ptr<Item> Make(const char* n) {
    return std::make_shared<Item>(n);
}

TEST(CollectionTest, EventsComeBeforeTheChangeAndReorderAfter) {
    struct Case {
        const char* what;
        void (*change)(Items&);
        std::vector<std::string> log;
        std::string after;
    };
    // Insert positions reach the handler already resolved: -1 and 8 on three items both arrive as
    // 3, with the old list still in place. A move is logged with the new order. Changes that have
    // no effect, such as a position out of range or a move onto itself, leave an empty log.
    const std::vector<Case> cases = {
        {"insert -1 appends",
         [](Items& c) { c.Insert(-1, Make("x")); },
         {"insert 3 x [a,b,c]3"},
         "[a,b,c,x]4"},
        {"insert count appends",
         [](Items& c) { c.Insert(3, Make("x")); },
         {"insert 3 x [a,b,c]3"},
         "[a,b,c,x]4"},
        {"insert count+5 appends",
         [](Items& c) { c.Insert(8, Make("x")); },
         {"insert 3 x [a,b,c]3"},
         "[a,b,c,x]4"},
        {"insert inside", [](Items& c) { c.Insert(1, Make("x")); }, {"insert 1 x [a,b,c]3"}, "[a,x,b,c]4"},
        {"remove", [](Items& c) { c.Remove(1); }, {"remove 1 [a,b,c]3"}, "[a,c]2"},
        {"remove count", [](Items& c) { c.Remove(3); }, {}, "[a,b,c]3"},
        {"remove -1", [](Items& c) { c.Remove(-1); }, {}, "[a,b,c]3"},
        {"remove an equal other object",
         [](Items& c) {
             // Same name but another object: removal goes by identity, so nothing is removed.
             Item other("b");
             c.Remove(&other);
         },
         {},
         "[a,b,c]3"},
        {"remove the object", [](Items& c) { c.Remove(c.GetItem(2)); }, {"remove 2 [a,b,c]3"}, "[a,b]2"},
        {"clear", [](Items& c) { c.Clear(); }, {"clear [a,b,c]3"}, "[]0"},
        {"move 0 to 2", [](Items& c) { c.MoveItem(0, 2); }, {"reorder 0>2 [b,c,a]3"}, "[b,c,a]3"},
        {"move 2 to 0", [](Items& c) { c.MoveItem(2, 0); }, {"reorder 2>0 [c,a,b]3"}, "[c,a,b]3"},
        {"move 1 to 1", [](Items& c) { c.MoveItem(1, 1); }, {}, "[a,b,c]3"},
        {"move 0 to count", [](Items& c) { c.MoveItem(0, 3); }, {}, "[a,b,c]3"},
        {"center", [](Items& c) { c.Center(2, 0.3f); }, {"center 2 0.3"}, "[a,b,c]3"},
        {"center count", [](Items& c) { c.Center(3, 0.3f); }, {}, "[a,b,c]3"},
    };
    for (const Case& c : cases) {
        Items items(true);
        // Filled before the recorder subscribes, so the log holds only the change under test.
        items.Add(Make("a"));
        items.Add(Make("b"));
        items.Add(Make("c"));
        Recorder r(items);
        c.change(items);
        EXPECT_EQ(r.log, c.log) << c.what;
        EXPECT_EQ(r.State(), c.after) << c.what;
    }
}

TEST(CollectionTest, InsertHandlersSeeTheOldListAndClearAlwaysRaises) {
    Items items;
    Recorder r(items);
    items.Clear();  // empty, still raised
    EXPECT_EQ(r.log, std::vector<std::string>{"clear []0"});
    items.Add(Make("a"));
    Weft::Context* before = nullptr;
    // Reads the position while the insert is under way: for "b" at 0 it still finds "a".
    items.OnItemInsert +=
        Weft::ItemInsertDelegate([&](int p, Weft::Context*) { before = items.GetBaseItem(p); });
    items.Insert(0, Make("b"));
    EXPECT_EQ(static_cast<Item*>(before)->name, "a");  // the item that was at the position
    items.Add(Make("c"));
    EXPECT_EQ(before, nullptr);  // appending: nothing there yet
    // Positions outside the list give null at both ends.
    EXPECT_EQ(items.GetItem(-1), nullptr);
    EXPECT_EQ(items.GetItem(items.Count()), nullptr);
    ASSERT_EQ(items.BaseItems().size(), 3u);
    EXPECT_EQ(items.BaseItems()[0], items.GetItem(0));
    Weft::IContext& asModel = items;  // a collection is a view model
    EXPECT_EQ(asModel.AsCollection(), &items);
}

}  // namespace

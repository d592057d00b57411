/*
 * Exercises string-named events by adding, removing and broadcasting handlers, then comparing the
 * recorded calls and the exact exception texts. The template arguments of Messenger set the kind
 * of an event, while the table of events is common to all argument lists, so a clash between two
 * kinds can be provoked and detected. Handlers leave their trace in one shared vector, which must
 * be emptied between two broadcasts that are compared separately. The fixture's World supplies the
 * table and also owns the components whose destruction the last test follows. Several tests depend
 * on the order of registration, because a broadcast calls handlers in that order.
 */
#include "game/core/events/Messenger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace {

using Listener = MessengerInternal::ListenerException;
using Broadcast = MessengerInternal::BroadcastException;

// Namespace scope lets captureless lambdas append here as well as the Recorder methods.
std::vector<std::string> calls;

// One method per argument shape, each with a recognisable trace: for the name "a", OnBool(true)
// records "a:true" and OnStrInt("T1", 3) records "a:T13". Handlers are made from the address of a
// Recorder, so it has to outlive any broadcast that reaches it.
struct Recorder {
    std::string name;
    void On() { calls.push_back(name); }
    void OnBool(bool b) { calls.push_back(name + (b ? ":true" : ":false")); }
    void OnInt(int i) { calls.push_back(name + ":" + std::to_string(i)); }
    void OnStrInt(const std::string& s, int i) { calls.push_back(name + ":" + s + std::to_string(i)); }
    void OnOther() { calls.push_back(name + ".other"); }
};

class MessengerTest : public ::testing::Test {
protected:
    // Runs after the fixture's members are constructed, so the new world is in place; without the
    // clear, traces of an earlier test would enter the comparisons.
    void SetUp() override { calls.clear(); }

    // Looks into the table directly, because a broadcast in the default mode is silent for a
    // missing name and could not prove that the entry is gone.
    static bool HasEntry(const std::string& name) { return MessengerInternal::eventTable().contains(name); }

    // Catches E and types derived from it, nothing else, so an exception of an unrelated type
    // escapes and fails the test. E has to be spelled out by the caller; F is deduced.
    template <typename E, typename F>
    static std::string MessageOf(F&& f) {
        try {
            f();
        } catch (const E& e) {
            return e.what();
        }
        // Differs from the expected messages, so a call that wrongly succeeds shows up as a plain
        // text mismatch.
        return "<no exception>";
    }

    engine::World world;  // a fresh event table
};

TEST_F(MessengerTest, BroadcastWithoutEntryDependsOnMode) {
    // Without a mode argument a missing listener is tolerated, the same as with
    // DONT_REQUIRE_LISTENER.
    EXPECT_NO_THROW(Messenger<>::Broadcast("Nobody"));
    EXPECT_NO_THROW(Messenger<int>::Broadcast("Nobody", 1, MessengerMode::DONT_REQUIRE_LISTENER));
    EXPECT_EQ(MessageOf<Broadcast>([] { Messenger<>::Broadcast("Nobody", MessengerMode::REQUIRE_LISTENER); }),
              "Broadcasting message Nobody but no listener found.");
    // Looking a name up for a broadcast must not create an entry for it.
    EXPECT_FALSE(HasEntry("Nobody"));
}

TEST_F(MessengerTest, RemovingTheLastHandlerRemovesTheEntry) {
    Recorder a{"a"};
    Messenger<>::AddListener("GoldUpdated", {&a, &Recorder::On});
    Messenger<>::Broadcast("GoldUpdated", MessengerMode::REQUIRE_LISTENER);
    // The handler is built a second time from the same object and method and still matches the
    // stored one, so callers need not keep the original.
    Messenger<>::RemoveListener("GoldUpdated", {&a, &Recorder::On});
    EXPECT_FALSE(HasEntry("GoldUpdated"));
    EXPECT_EQ(calls, std::vector<std::string>{"a"});

    EXPECT_EQ(
        MessageOf<Broadcast>([] { Messenger<>::Broadcast("GoldUpdated", MessengerMode::REQUIRE_LISTENER); }),
        "Broadcasting message GoldUpdated but no listener found.");
    Recorder b{"b"};
    // Raises because the name itself is gone. With the entry present, removing a handler that was
    // never added is silent, as HandlerIdentityIsTheOperationOnTheObject shows.
    EXPECT_EQ(MessageOf<Listener>([&] {
                  Messenger<>::RemoveListener("GoldUpdated", {&b, &Recorder::On});
              }),
              "Attempting to remove listener for type GoldUpdated but Messenger doesn't know about this "
              "event type.");
}

// Kind mismatches name the bare kind: the argument types are not part of the name.
TEST_F(MessengerTest, KindMismatchesRaiseAndLeaveTheTableAsItWas) {
    Recorder a{"a"};
    Messenger<bool>::AddListener("SwitchMusic", {&a, &Recorder::OnBool});
    Messenger<>::AddListener("StopGame", {&a, &Recorder::On});
    Messenger<std::string, int>::AddListener("MSG_OnUIDragUnit", {&a, &Recorder::OnStrInt});

    struct Case {
        const char* what;
        std::function<void()> op;
        std::string message;
    };
    // The number after the backquote is the argument count, so int against bool reports Callback`1
    // on both sides: the types decide the mismatch even where the two names agree.
    std::vector<Case> cases = {
        {"add int to bool",
         [&] {
             Messenger<int>::AddListener("SwitchMusic", {&a, &Recorder::OnInt});
         },
         "Attempting to add listener with inconsistent signature for event type SwitchMusic. Current "
         "listeners "
         "have type Callback`1 and listener being added has type Callback`1"},
        {"add one argument to none",
         [&] {
             Messenger<int>::AddListener("StopGame", {&a, &Recorder::OnInt});
         },
         "Attempting to add listener with inconsistent signature for event type StopGame. Current listeners "
         "have "
         "type Callback and listener being added has type Callback`1"},
        {"add (int, string) to (string, int)",
         [&] {
             // Same count and same types in reverse order, which is still another kind.
             Messenger<int, std::string>::AddListener("MSG_OnUIDragUnit", [](int, const std::string&) {});
         },
         "Attempting to add listener with inconsistent signature for event type MSG_OnUIDragUnit. Current "
         "listeners have type Callback`2 and listener being added has type Callback`2"},
        {"remove none from bool",
         [&] {
             Messenger<>::RemoveListener("SwitchMusic", {&a, &Recorder::On});
         },
         "Attempting to remove listener with inconsistent signature for event type SwitchMusic. Current "
         "listeners "
         "have type Callback`1 and listener being removed has type Callback"},
    };
    // The label is streamed into the failure, since a bare message difference would not say which
    // operation was run.
    for (auto& c : cases) EXPECT_EQ(MessageOf<Listener>(c.op), c.message) << c.what;

    // Every event still holds exactly its first handler.
    Messenger<bool>::Broadcast("SwitchMusic", true);
    Messenger<>::Broadcast("StopGame");
    Messenger<std::string, int>::Broadcast("MSG_OnUIDragUnit", "T1", 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:true", "a", "a:T13"}));
}

TEST_F(MessengerTest, BroadcastOfAnotherKindRaisesAndCallsNobody) {
    Recorder a{"a"};
    Messenger<bool>::AddListener("SwitchMusic", {&a, &Recorder::OnBool});
    const std::string expected =
        "Broadcasting message SwitchMusic but listeners have a different signature than the broadcaster.";
    // A wrong argument type and, below, a wrong argument count end in the same text, and both
    // raise in the default mode: tolerance covers missing listeners, not a wrong kind.
    EXPECT_EQ(MessageOf<Broadcast>([] { Messenger<int>::Broadcast("SwitchMusic", 1); }), expected);
    EXPECT_EQ(MessageOf<Broadcast>([] { Messenger<>::Broadcast("SwitchMusic"); }), expected);
    EXPECT_EQ(MessengerInternal::CreateBroadcastSignatureException("SwitchMusic").what(), expected);
    // The kind is checked before the first handler runs.
    EXPECT_TRUE(calls.empty());
}

TEST_F(MessengerTest, HandlerIdentityIsTheOperationOnTheObject) {
    Recorder a{"a"}, b{"b"};
    // a twice, b, a.other: removing a takes out its last occurrence only.
    Messenger<>::AddListener("E", {&a, &Recorder::On});
    Messenger<>::AddListener("E", {&b, &Recorder::On});
    // Adding a handler again does not replace the first: it is stored twice and called twice.
    Messenger<>::AddListener("E", {&a, &Recorder::On});
    Messenger<>::AddListener("E", {&a, &Recorder::OnOther});
    Messenger<>::Broadcast("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a", "a.other"}));

    calls.clear();
    // From a, b, a, a.other the third item goes. Had the first gone instead, the next broadcast
    // would record b, a, a.other.
    Messenger<>::RemoveListener("E", {&a, &Recorder::On});
    Messenger<>::Broadcast("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a.other"}));

    // Never added (another object, or a fresh closure): nothing changes, nothing raises.
    Recorder c{"c"};
    calls.clear();
    EXPECT_NO_THROW(Messenger<>::RemoveListener("E", {&c, &Recorder::On}));
    EXPECT_NO_THROW(Messenger<>::RemoveListener("E", [] {}));
    Messenger<>::Broadcast("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a.other"}));

    // A stored closure is its own handler.
    Callback<> closure([] { calls.push_back("closure"); });
    Messenger<>::AddListener("F", closure);
    // A copy of the Callback compares equal to the one stored, so the removal empties the list and
    // the entry disappears with it.
    Messenger<>::RemoveListener("F", Callback<>(closure));
    EXPECT_FALSE(HasEntry("F"));
}

TEST_F(MessengerTest, ABroadcastWalksTheListAsItStood) {
    Recorder late{"late"};
    // Declared before it is assigned so that the closure can capture it by reference and later
    // pass its own handler to RemoveListener.
    Callback<> self;
    self = Callback<>([&] {
        calls.push_back("self");
        // Both changes happen while the broadcast of "E" is still running. They alter the stored
        // list, not the walk in progress.
        Messenger<>::RemoveListener("E", self);
        Messenger<>::AddListener("E", {&late, &Recorder::On});
    });
    Recorder after{"after"};
    Messenger<>::AddListener("E", self);
    Messenger<>::AddListener("E", {&after, &Recorder::On});

    Messenger<>::Broadcast("E");
    // "late" is missing although it was added before the walk ended, and "after" is still reached
    // although the item in front of it was removed.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "after"}));
    calls.clear();
    Messenger<>::Broadcast("E");
    // The second walk sees the changed list: self is gone, so nothing is added again, and late
    // stands at the end.
    EXPECT_EQ(calls, (std::vector<std::string>{"after", "late"}));
}

TEST_F(MessengerTest, NamesAreCaseSensitive) {
    Recorder a{"a"};
    Messenger<int>::AddListener("GameOver", {&a, &Recorder::OnInt});
    // Uses another kind on purpose: if the two names shared an entry, this call would raise for an
    // inconsistent signature.
    Messenger<bool>::AddListener("gameover", {&a, &Recorder::OnBool});
    Messenger<int>::Broadcast("GameOver", 2);
    Messenger<bool>::Broadcast("gameover", false);
    Messenger<>::Broadcast("GAMEOVER");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "a:false"}));
}

TEST_F(MessengerTest, AnAbsentHandlerLeavesAnEntryWithoutHandler) {
    // A null handler creates the entry but gives it no kind.
    Messenger<>::AddListener("Empty", nullptr);
    ASSERT_TRUE(HasEntry("Empty"));
    // Raises even in the default mode. An entry without a handler is not treated like a missing
    // name, which would be passed over in silence.
    EXPECT_EQ(MessageOf<Broadcast>([] { Messenger<>::Broadcast("Empty"); }),
              "Broadcasting message Empty but listeners have a different signature than the broadcaster.");
    EXPECT_EQ(MessageOf<Listener>([] { Messenger<>::RemoveListener("Empty", [] {}); }),
              "Attempting to remove listener with for event type Empty but current listener is null.");
    // Any kind may then take the entry.
    Recorder a{"a"};
    Messenger<int>::AddListener("Empty", {&a, &Recorder::OnInt});
    Messenger<int>::Broadcast("Empty", 7);
    EXPECT_EQ(calls, std::vector<std::string>{"a:7"});
}

TEST_F(MessengerTest, AThrowingHandlerStopsTheBroadcast) {
    Recorder after{"after"};
    Messenger<int>::AddListener("E", [](int) { throw std::runtime_error("boom"); });
    Messenger<int>::AddListener("E", {&after, &Recorder::OnInt});
    // The handler's exception leaves Broadcast with its own type. The second handler would have
    // recorded "after:1", so the empty list proves that the walk ended there.
    EXPECT_THROW(Messenger<int>::Broadcast("E", 1), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MessengerTest, SevenArgumentFront) {
    using M7 = Messenger<int, bool, float, std::string, double, long, char>;
    std::string got;
    M7::AddListener("Seven", [&](int a, bool b, float c, const std::string& d, double e, long f, char g) {
        // Each argument adds its own piece: 1, T, 2 (2.5 cut by the cast), x, 3, 4, z, giving
        // "1T2x34z". Swapped or dropped arguments would change the text.
        got = std::to_string(a) + (b ? "T" : "F") + std::to_string(static_cast<int>(c)) + d +
              std::to_string(static_cast<int>(e)) + std::to_string(f) + g;
    });
    M7::Broadcast("Seven", 1, true, 2.5f, "x", 3.0, 4L, 'z');
    EXPECT_EQ(got, "1T2x34z");
    EXPECT_EQ(MessengerInternal::eventTable().at("Seven").kind->name, "Callback`7");
}

// A component that went away without removing its handler is no longer called (it would be
// called through a dangling pointer); its handler can still be removed.
class ListeningBehaviour : public engine::Behaviour {
public:
    int heard = 0;
    void OnEvent(int v) { heard += v; }
};

TEST_F(MessengerTest, HandlersOfDestroyedOwnersAreSkipped) {
    auto* stays = world.CreateObject("stays")->AddComponent<ListeningBehaviour>();
    auto* goes = world.CreateObject("goes")->AddComponent<ListeningBehaviour>();
    int closureCalls = 0;
    Messenger<int>::AddListener("UnitBeKilled", {goes, &ListeningBehaviour::OnEvent});
    // The closure's body never mentions goes; the owner passed in front of it is what ties its
    // life to that component.
    Messenger<int>::AddListener("UnitBeKilled", Callback<int>(goes, [&](int) { ++closureCalls; }));
    Messenger<int>::AddListener("UnitBeKilled", {stays, &ListeningBehaviour::OnEvent});

    // Built while goes is still alive, because the pointer may no longer be used to make a handler
    // once the object has been flushed.
    Callback<int> handler(goes, &ListeningBehaviour::OnEvent);
    engine::World::Destroy(goes->gameObject());
    Messenger<int>::Broadcast("UnitBeKilled", 1);  // destroyed, memory not yet reclaimed
    world.FlushDestroys();
    Messenger<int>::Broadcast("UnitBeKilled", 1);  // memory gone
    // Each broadcast adds 1, so 2 means that the live component was reached both times, even
    // though the handlers of the dead one come before it in the list.
    EXPECT_EQ(stays->heard, 2);
    EXPECT_EQ(closureCalls, 0);

    // Matches the stored handler after its owner is gone and raises nothing; stays keeps its place
    // and reaches 3 with the next broadcast.
    Messenger<int>::RemoveListener("UnitBeKilled", handler);
    Messenger<int>::Broadcast("UnitBeKilled", 1);
    EXPECT_EQ(stays->heard, 3);
}

}  // namespace

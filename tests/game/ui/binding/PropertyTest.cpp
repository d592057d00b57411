/*
 * Tests when a property notifies its listeners and in what state they find it. A property stores
 * the new value first, then calls its handlers in the order they were added, and stays silent when
 * its change test sees no difference. The change test depends on the property class: the plain
 * template compares values, while the typed colour and number classes ignore very small steps.
 * Other tests cover setting a property from its own handler, a handler that throws, removal of
 * handlers and type queries.
 */
#include "game/ui/binding/Property.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Vector3;

// Sets `from`, then counts the notifications of setting `to`.
template <typename P, typename V>
int NotificationsOf(V from, V to) {
    P p;
    p.SetValue(from);
    int n = 0;
    // Added after the first SetValue, so the count covers the step to the second value alone: 0 or
    // 1.
    p.OnChange += Callback<>([&] { ++n; });
    p.SetValue(to);
    return n;
}

TEST(PropertyTest, ChangeTests) {
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    const double nanD = std::numeric_limits<double>::quiet_NaN();
    // The smallest positive float, about 1.4e-45. FloatProperty ignores a gap of this size and
    // notifies at twice the size.
    const float tiny = std::numeric_limits<float>::denorm_min();
    using OptText = std::optional<std::string>;
    struct Case {
        const char* what;
        std::function<int()> notifications;
        int expected;
    };
    // NaN over NaN counts as no change, although NaN compares unequal to itself; otherwise a
    // property holding NaN would notify on each write. The plain float and double properties
    // notice the step from 0.1 to 0.1000001. DoubleProperty uses a threshold in the range of the
    // smallest float: from 0, a step to 1e-46 is silent and one to 1e-44 notifies.
    std::vector<Case> cases = {
        {"int same", [] { return NotificationsOf<Weft::Property<int>>(3, 3); }, 0},
        {"int different", [] { return NotificationsOf<Weft::Property<int>>(3, 4); }, 1},
        {"text equal",
         [] { return NotificationsOf<Weft::Property<std::string>>(std::string("abc"), std::string("abc")); },
         0},
        {"text different",
         [] { return NotificationsOf<Weft::Property<std::string>>(std::string("abc"), std::string("abd")); },
         1},
        {"null text to null", [] { return NotificationsOf<Weft::Property<OptText>>(OptText{}, OptText{}); },
         0},
        {"null text to empty",
         [] { return NotificationsOf<Weft::Property<OptText>>(OptText{}, OptText{""}); }, 1},
        {"empty text to null",
         [] { return NotificationsOf<Weft::Property<OptText>>(OptText{""}, OptText{}); }, 1},
        {"optional text equal",
         [] { return NotificationsOf<Weft::Property<OptText>>(OptText{"abc"}, OptText{"abc"}); }, 0},
        {"float NaN over NaN", [&] { return NotificationsOf<Weft::Property<float>>(nanF, nanF); }, 0},
        {"double NaN over NaN", [&] { return NotificationsOf<Weft::Property<double>>(nanD, nanD); }, 0},
        {"float 0.1 to 0.1000001", [] { return NotificationsOf<Weft::Property<float>>(0.1f, 0.1000001f); },
         1},
        {"double 0.1 to 0.1000001", [] { return NotificationsOf<Weft::Property<double>>(0.1, 0.1000001); },
         1},
        {"colour alpha only",
         [] { return NotificationsOf<Weft::Property<Color>>(Color(1, 1, 1, 1), Color(1, 1, 1, 0.5f)); }, 1},
        {"colour NaN component",
         [&] { return NotificationsOf<Weft::Property<Color>>(Color(nanF, 0, 0, 1), Color(nanF, 0, 0, 1)); },
         0},
        {"vector z only",
         [] { return NotificationsOf<Weft::Property<Vector3>>(Vector3(1, 2, 3), Vector3(1, 2, 4)); }, 1},
        {"vector same",
         [] { return NotificationsOf<Weft::Property<Vector3>>(Vector3(1, 2, 3), Vector3(1, 2, 3)); }, 0},
        {"Json equal",
         [] {
             return NotificationsOf<Weft::Property<Json>>(Json{{"a", 1}}, Json{{"a", 1}});
         },
         0},
        {"Json null to null", [] { return NotificationsOf<Weft::Property<Json>>(Json(), Json()); }, 0},
        {"Json null to 0", [] { return NotificationsOf<Weft::Property<Json>>(Json(), Json(0)); }, 1},
        // Typed change tests.
        {"ColorProperty tiny step",
         [] {
             // Red moves by 0.000001, which is within the tolerance of ColorProperty.
             return NotificationsOf<Weft::ColorProperty>(Color(0.5f, 0.5f, 0.5f, 1),
                                                         Color(0.500001f, 0.5f, 0.5f, 1));
         },
         0},
        {"ColorProperty real step",
         [] {
             // Red moves by 0.01, which is a change for ColorProperty.
             return NotificationsOf<Weft::ColorProperty>(Color(0.5f, 0.5f, 0.5f, 1),
                                                         Color(0.51f, 0.5f, 0.5f, 1));
         },
         1},
        {"FloatProperty gap of the smallest single",
         [&] { return NotificationsOf<Weft::FloatProperty>(0.0f, tiny); }, 0},
        {"FloatProperty gap of two smallest",
         [&] { return NotificationsOf<Weft::FloatProperty>(0.0f, 2 * tiny); }, 1},
        {"FloatProperty NaN", [&] { return NotificationsOf<Weft::FloatProperty>(1.0f, nanF); }, 0},
        {"DoubleProperty below single threshold",
         [] { return NotificationsOf<Weft::DoubleProperty>(0.0, 1e-46); }, 0},
        {"DoubleProperty above", [] { return NotificationsOf<Weft::DoubleProperty>(0.0, 1e-44); }, 1},
        {"BoolProperty", [] { return NotificationsOf<Weft::BoolProperty>(true, false); }, 1},
        {"StringProperty same",
         [] { return NotificationsOf<Weft::StringProperty>(std::string("x"), std::string("x")); }, 0},
    };
    for (auto& c : cases) EXPECT_EQ(c.notifications(), c.expected) << c.what;
}

TEST(PropertyTest, NotifiesOnceAfterStoring) {
    Weft::Property<int> p(5);  // a starting value notifies nobody
    std::vector<int> seen;
    // The handler reads the property instead of being given a value, so seeing 6 proves that the
    // new value is stored before the handlers run.
    p.OnChange += Callback<>([&] { seen.push_back(p.GetValue()); });
    EXPECT_EQ(p.GetValue(), 5);
    p.SetValue(5);
    EXPECT_TRUE(seen.empty());
    p.SetValue(6);
    EXPECT_EQ(seen, std::vector<int>{6});
}

TEST(PropertyTest, SettingItselfFromAHandlerIsIgnored) {
    Weft::Property<int> p, other;
    int passes = 0, otherPasses = 0;
    p.OnChange += Callback<>([&] {
        ++passes;
        // Ignored, because p is still notifying: p stays 1 and the handler runs once. Without this
        // rule the call would start another round of notifications from within the first.
        p.SetValue(99);
        // The block is held by each property for itself, so other accepts 1 * 10 = 10 and notifies
        // in the middle of p's notification.
        other.SetValue(p.GetValue() * 10);
    });
    other.OnChange += Callback<>([&] { ++otherPasses; });
    p.SetValue(1);
    EXPECT_EQ(p.GetValue(), 1);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(other.GetValue(), 10);
    EXPECT_EQ(otherPasses, 1);
}

// A handler that throws must not leave the property ignoring every later change.
TEST(PropertyTest, AThrowingHandlerDoesNotSilenceTheProperty) {
    Weft::Property<int> p;
    bool fail = true;
    int heard = 0;
    p.OnChange += Callback<>([&] {
        ++heard;
        if (fail) throw std::runtime_error("handler failed");
    });
    // The exception passes through SetValue to the caller, but the value was stored before the
    // handler ran, so p already holds 1.
    EXPECT_THROW(p.SetValue(1), std::runtime_error);
    EXPECT_EQ(p.GetValue(), 1);
    fail = false;
    // If the throw had left p marked as notifying, this call would be dropped like one made from
    // p's own handler, and heard would stay at 1.
    p.SetValue(2);
    EXPECT_EQ(p.GetValue(), 2);
    EXPECT_EQ(heard, 2);
}

struct Listener {
    // Not owned: the vector has to outlive the listener and the property that calls it.
    std::vector<std::string>* log;
    std::string name;
    void Changed() { log->push_back(name); }
};

TEST(PropertyTest, OnChangeKeepsOrderAndRemovesTheMostRecentEqualHandler) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Weft::Property<int> p;
    p.OnChange += {&a, &Listener::Changed};
    p.OnChange += {&b, &Listener::Changed};
    // The same object and method added again is a second entry, so one change calls a twice.
    p.OnChange += {&a, &Listener::Changed};
    p.SetValue(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    log.clear();
    // Takes away the later of the two equal entries. Removing the first one would leave the order
    // b, a.
    p.OnChange -= {&a, &Listener::Changed};
    p.SetValue(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(PropertyTest, IsOfTypeIsExact) {
    Weft::Property<float> f;
    Weft::FloatProperty typed;
    // The query goes through the untyped base, yet it answers by the value type of the actual
    // object, float.
    Weft::Property<>& untyped = typed;
    EXPECT_TRUE(f.IsOfType<float>());
    EXPECT_FALSE(f.IsOfType<double>());
    EXPECT_TRUE(untyped.IsOfType<float>());
    EXPECT_FALSE(untyped.IsOfType<int>());
}

}  // namespace

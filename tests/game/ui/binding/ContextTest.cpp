/*
 * Checks how a view model offers its members by name and how two other forms of model, a singleton
 * and a scene component, fit the same base. The small models publish their members in their
 * constructors, so a finished object is ready for FindMember. What a lookup returns leads to the
 * live property, child getter or command of that object, and the tests act through it and then
 * look at the model itself.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/scene/World.h"
#include "game/ui/binding/ComponentContext.h"
#include "game/ui/binding/Context.h"
#include "game/ui/binding/NModelSingleton.h"

namespace {

class ItemModel : public Weft::Context {
public:
    // Published as "Count" but found as "CountProperty": the property suffix belongs to the lookup
    // name. Children and commands are found by the name given here, without a suffix.
    ItemModel() { PublishProperty("Count", countProperty_); }
    Weft::Property<int>& CountProperty() { return countProperty_; }
    int Count() const { return countProperty_.GetValue(); }
    void Count(int v) { countProperty_.SetValue(v); }

private:
    Weft::IntProperty countProperty_;
};

class PanelModel : public Weft::Context {
public:
    PanelModel() {
        PublishProperty("Title", titleProperty_);
        // The getter captures this and reads item when it is called, so the member found before
        // m.item is set still returns the new child afterwards.
        PublishObject("Item", [this] { return item; });
        PublishCommand("OnClickOk", {this, &PanelModel::OnClickOk});
    }
    void OnClickOk() { ++clicks; }

    ItemModel* item = nullptr;
    int clicks = 0;

private:
    Weft::Property<std::string> titleProperty_{"Ready"};
};

TEST(ContextTest, MembersArePublishedByTheirNames) {
    PanelModel m;
    const Weft::ContextMember* title = m.FindMember("TitleProperty");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->kind, Weft::ContextMember::Kind::Property);
    EXPECT_TRUE(title->property->IsOfType<std::string>());
    EXPECT_EQ(static_cast<Weft::Property<std::string>*>(title->property)->GetValue(), "Ready");

    // Names are exact: the bare name of a property and other cases find nothing.
    EXPECT_EQ(m.FindMember("Title"), nullptr);
    EXPECT_EQ(m.FindMember("titleProperty"), nullptr);

    // A child is asked for at lookup time, so a later assignment is seen.
    const Weft::ContextMember* item = m.FindMember("Item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->object(), nullptr);
    ItemModel child;
    m.item = &child;
    EXPECT_EQ(item->object(), &child);
    EXPECT_NE(child.FindMember("CountProperty"), nullptr);

    m.FindMember("OnClickOk")->command();
    EXPECT_EQ(m.clicks, 1);
}

class TwiceModel : public Weft::Context {
public:
    TwiceModel() {
        PublishProperty("A", a_);
        // The second publication of the same name throws std::logic_error out of the constructor,
        // so no TwiceModel object comes into being.
        PublishProperty("A", b_);
    }

private:
    Weft::Property<int> a_, b_;
};

TEST(ContextTest, ANamePublishedTwiceIsRefused) {
    EXPECT_THROW(TwiceModel{}, std::logic_error);
}

class PlayerPanel : public NModelSingleton<PlayerPanel> {
public:
    PlayerPanel() { ++constructed; }
    void Refresh() override { ++refreshes; }
    static inline int constructed = 0;
    int refreshes = 0;
};

TEST(ContextTest, NModelSingletonIsCreatedOnceWithoutRefresh) {
    engine::World world;
    // The counter is static and outlives a single test, so it is set to 0 before the first
    // Instance() call that is to be counted.
    PlayerPanel::constructed = 0;
    PlayerPanel& p = PlayerPanel::Instance();
    EXPECT_EQ(&PlayerPanel::Instance(), &p);
    EXPECT_EQ(PlayerPanel::constructed, 1);
    EXPECT_EQ(p.refreshes, 0);
    Weft::Context& asModel = p;  // a view model of the binding layer
    (void)asModel;
}

TEST(ContextTest, ComponentContextIsASceneComponentAndAViewModel) {
    engine::World world;
    engine::SceneObject* o = world.CreateObject("Page");
    // The component is made from its registered type name, then reached as Weft::IContext through
    // a cast and as ComponentContext through its type; both must lead to the same object.
    engine::Component* c = o->AddComponent("Weft.ComponentContext");
    ASSERT_NE(c, nullptr);
    auto* ctx = dynamic_cast<Weft::IContext*>(c);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(o->GetComponent<Weft::ComponentContext>(), c);
    EXPECT_TRUE(ctx->Members().empty());
}

}  // namespace

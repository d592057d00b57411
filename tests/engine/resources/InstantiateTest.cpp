/*
 * Checks how live objects are made from a template and by cloning other live objects. Each test
 * loads the same turret template through the resource system and then calls one or more overloads
 * of Instantiate. The components note their Awake and OnEnable calls in the shared Journal, with
 * label and barrel for Awake, which shows both the order of the hooks and what the fields held at
 * that moment. Describe turns a whole tree into JSON so that two trees can be compared at once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "TestComponents.h"
#include "TestSupport.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

using namespace engine;
using restest::ErrorLog;
using restest::Gun;
using restest::Journal;
using restest::Marker;
using ::testing::ElementsAre;

namespace {

// Reference paths start at the template's root, not at the object that holds them: the empty path
// on Arm means Turret, and "Arm" on Barrel means its parent. The references point both down to
// objects made later and back up, and Spare is inactive, so its hooks must stay silent.
const char* const kTurret = R"({
    "name": "Turret", "position": [10, 0], "rotation": [0, 0, 30],
    "components": [{"type": "Gun", "label": "root", "barrel": {"ref": "Arm/Barrel"}, "firePos": {"ref": "Arm/Barrel"},
                    "marker": {"ref": "Arm"}, "points": [{"ref": ""}, {"ref": "Arm"}], "tint": "#336699",
                    "recoil": [[0, 1], [2, 3, 0.5, 0]], "team": "Neutral"}],
    "children": [
        {"name": "Arm", "position": [1, 0], "components": [{"type": "Marker", "id": 2},
            {"type": "Gun", "label": "arm", "barrel": {"ref": ""}}],
         "children": [{"name": "Barrel", "components": [{"type": "Gun", "label": "barrel", "barrel": {"ref": "Arm"}}]}]},
        {"name": "Spare", "active": false, "components": [{"type": "Gun", "label": "spare"}]}]})";

class InstantiateTest : public restest::WorldTest {
protected:
    // Tests keep the returned pointer to the end, since Instantiate is given only a plain
    // reference to the template. EXPECT_NE is used because ASSERT_NE cannot stand in a function
    // that returns a value.
    std::shared_ptr<Template> Turret() {
        content.Write("resources/Turret.json", kTurret);
        auto t = Resources::Load<Template>("Turret");
        EXPECT_NE(t, nullptr);
        return t;
    }
};

TEST_F(InstantiateTest, HooksRunAfterAllFieldsInTemplateOrderParentsFirst) {
    auto t = Turret();
    Instantiate(*t);
    // Each Awake already sees its fields, including references to objects made after it;
    // the inactive "Spare" gets nothing yet.
    EXPECT_THAT(Journal(), ElementsAre("Awake Turret label=root barrel=Barrel", "OnEnable Turret",
                                       "Awake Arm label=arm barrel=Turret", "OnEnable Arm",
                                       "Awake Barrel label=barrel barrel=Arm", "OnEnable Barrel"));
}

TEST_F(InstantiateTest, PlacementByParentPositionAndRotation) {
    auto t = Turret();
    SceneObject* holder = world.CreateObject("Holder");
    // Position and scale are chosen so that local and world values cannot be mistaken for each
    // other: a local x of 10 under this holder is 100 + 2 * 10 = 120 in the world.
    holder->transform()->position({100, 50, 0});
    holder->transform()->localScale({2, 2, 1});
    struct Case {
        const char* name;
        // A function instead of a finished object, so each instance is made in its own turn of the
        // loop and a failure is reported under the case's name.
        std::function<SceneObject*()> make;
        Transform* parent;
        Vector3 world;
        float zDegrees;
    };
    // The template stands at (10, 0). As a local place under the holder that is (120, 50) in the
    // world. When the world place is kept instead, the local position has to become ((10 - 100) /
    // 2, (0 - 50) / 2) = (-45, -25).
    const Case cases[] = {
        {"alone: the template's values", [&] { return Instantiate(*t); }, nullptr, {10, 0, 0}, 30},
        {"at a world position",
         [&] { return Instantiate(*t, Vector3(5, 6, 7), Quaternion::Euler(0, 0, 90)); },
         nullptr,
         {5, 6, 7},
         90},
        {"under a parent: template values are local",
         [&] { return Instantiate(*t, holder->transform()); },
         holder->transform(),
         {120, 50, 0},
         30},
        {"under a parent, template values kept in the world",
         [&] { return Instantiate(*t, holder->transform(), true); },
         holder->transform(),
         {10, 0, 0},
         30},
        {"under a parent at a world position",
         [&] { return Instantiate(*t, Vector3(1, 2, 3), Quaternion::Identity(), holder->transform()); },
         holder->transform(),
         {1, 2, 3},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = c.make();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->transform()->parent(), c.parent);
        Vector3 p = o->transform()->position();
        EXPECT_NEAR(p.x, c.world.x, 1e-3);
        EXPECT_NEAR(p.y, c.world.y, 1e-3);
        EXPECT_NEAR(p.z, c.world.z, 1e-3);
        // DeltaAngle compares around the circle, so 30 and -330 degrees count as the same.
        EXPECT_NEAR(Mathf::DeltaAngle(o->transform()->eulerAngles().z, c.zDegrees), 0, 1e-3);
    }
}

// The tree as data: structure, transforms, components and every field, with references written
// as paths inside the tree (or "outside:" + name), so two trees compare equal only when their
// references point at matching places.
Json Describe(SceneObject* root) {
    // Climbs from the object towards the root and puts each name in front. Barrel gives
    // "/Arm/Barrel" and the root itself "/", as the climb ends before the root's name is added.
    // Running out of parents first means the object lies outside the tree.
    std::function<std::string(const SceneObject*)> pathOf = [&](const SceneObject* o) -> std::string {
        std::string path;
        for (const Transform* t = o->transform(); t; t = t->parent()) {
            if (t == root->transform()) return "/" + path;
            path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
        }
        return "outside:" + o->name();
    };
    // Held in a std::function because it calls itself for the children, which a plain lambda
    // cannot do by name.
    std::function<Json(SceneObject*)> walk = [&](SceneObject* o) {
        Transform* t = o->transform();
        Json j = {{"name", o->name()},
                  {"tag", o->tag()},
                  {"layer", o->layer()},
                  {"active", o->activeSelf()},
                  {"position", FieldTraits<Vector3>::ToJson(t->localPosition())},
                  {"rotation", FieldTraits<Vector3>::ToJson(t->localEulerAngles())},
                  {"scale", FieldTraits<Vector3>::ToJson(t->localScale())}};
        for (auto& c : o->components()) {
            Json cj = {{"type", c->GetType().name}, {"enabled", c->enabled()}};
            // Takes every field the type declares, so a new field is compared without a change
            // here, unless it is a reference, which needs a line in the block below.
            for (const FieldInfo* f : c->GetType().AllFields()) cj[f->name] = f->get(*c);
            // Replaces what the loop above stored for Gun's reference fields with paths that can
            // be compared between trees.
            if (auto* g = dynamic_cast<Gun*>(c.get())) {
                auto ref = [&](const SceneObject* x) { return x ? Json(pathOf(x)) : Json(); };
                cj["barrel"] = ref(g->barrel.get());
                // A Transform or component reference is described by the object that owns it, and
                // a null one becomes JSON null, so set and unset never compare equal.
                cj["firePos"] = ref(g->firePos ? g->firePos->gameObject() : nullptr);
                cj["marker"] = ref(g->marker ? g->marker->gameObject() : nullptr);
                cj["points"] = Json::array();
                for (auto& p : g->points) cj["points"].push_back(ref(p ? p->gameObject() : nullptr));
            }
            j["components"].push_back(cj);
        }
        // Children go into a list in their own order, so trees whose siblings are ordered
        // differently are not equal.
        for (Transform* ch : t->children()) j["children"].push_back(walk(ch->gameObject()));
        return j;
    };
    return walk(root);
}

TEST_F(InstantiateTest, CloneEqualsAFreshInstance) {
    auto t = Turret();
    SceneObject* first = Instantiate(*t);
    SceneObject* fresh = Instantiate(*t);
    // The clone is compared with a second instance of the template, not with its source, so a
    // source changed by the cloning cannot hide a wrong copy.
    SceneObject* clone = Instantiate(*first);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Describe(clone), Describe(fresh));
    // And the clone's references are its own, not the original's.
    auto* gun = clone->GetComponent<Gun>();
    // The clone has no parent, so climbing from its barrel to the top must end at the clone
    // itself.
    EXPECT_EQ(gun->barrel->transform()->root(), clone->transform());
    EXPECT_NE(gun->barrel.get(), first->GetComponent<Gun>()->barrel.get());
}

TEST_F(InstantiateTest, CloneRemapsInsideReferencesKeepsOutsideOnesAndCopiesExactly) {
    auto t = Turret();
    SceneObject* original = Instantiate(*t);
    SceneObject* elsewhere = world.CreateObject("Elsewhere");
    auto* gun = original->GetComponent<Gun>();
    // The barrel now points outside the tree, and points gets a third entry that does too, beside
    // two that point inside.
    gun->barrel = elsewhere;
    gun->points.push_back(elsewhere->transform());
    gun->tint = Color(0.3f, 0.1f, 0.7f, 0.9f);  // not a byte value: a trip through "#rrggbb" would lose it
    gun->speed = 0.1f;
    gun->enabled(false);
    original->transform()->localScale({-1, 1, 1});
    // Drops what making and changing the original wrote, so the journal checked below holds the
    // clone's hooks alone.
    Journal().clear();

    SceneObject* clone = Instantiate(*original);
    auto* copy = clone->GetComponent<Gun>();
    EXPECT_EQ(copy->barrel.get(), elsewhere);
    ASSERT_EQ(copy->points.size(), 3u);
    // The first two points were the original's root and Arm and must now be the clone's own. The
    // third pointed outside and stays as it was.
    EXPECT_EQ(copy->points[0].get(), clone->transform());
    EXPECT_EQ(copy->points[1].get(), clone->transform()->Find("Arm"));
    EXPECT_EQ(copy->points[2].get(), elsewhere->transform());
    EXPECT_EQ(copy->marker.get(), clone->transform()->Find("Arm")->gameObject()->GetComponent<Marker>());
    EXPECT_EQ(copy->firePos.get(), clone->transform()->Find("Arm/Barrel"));
    // Exact equality is wanted. 0.3 * 255 is 76.5, which no byte can hold, so a copy made by way
    // of the colour text would differ.
    EXPECT_EQ(copy->tint, gun->tint);
    EXPECT_EQ(copy->speed, 0.1f);
    EXPECT_EQ(copy->recoil, gun->recoil);
    EXPECT_FALSE(copy->enabled());
    EXPECT_EQ(clone->transform()->localScale(), Vector3(-1, 1, 1));
    // The disabled root gets Awake but no OnEnable; the copies below it run as usual.
    EXPECT_THAT(Journal(),
                ElementsAre("Awake Turret label=root barrel=Elsewhere", "Awake Arm label=arm barrel=Turret",
                            "OnEnable Arm", "Awake Barrel label=barrel barrel=Arm", "OnEnable Barrel"));
}

TEST_F(InstantiateTest, CloneOfAChildStandsWhereTheOriginalStands) {
    auto t = Turret();
    SceneObject* turret = Instantiate(*t);
    SceneObject* arm = turret->transform()->Find("Arm")->gameObject();
    // Arm is at local (1, 0) under a turret at (10, 0) turned by 30 degrees, so at about (10.87,
    // 0.5) in the world. The clone has no parent, so it has to take that place over, not the local
    // (1, 0).
    SceneObject* loose = Instantiate(*arm);
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    EXPECT_NEAR(Vector3::Distance(loose->transform()->position(), arm->transform()->position()), 0, 1e-3);
    // A reference to the original's parent lies outside the cloned tree: it is kept.
    EXPECT_EQ(loose->GetComponent<Gun>()->barrel.get(), turret);
}

TEST_F(InstantiateTest, CloneUnderItselfCopiesTheTreeOnce) {
    auto t = Turret();
    SceneObject* turret = Instantiate(*t);
    // Counted before cloning, since the clone becomes one more child. Here it is 2, Arm and Spare.
    const int before = turret->transform()->childCount();
    SceneObject* inner = Instantiate(*turret, turret->transform());
    EXPECT_EQ(inner->transform()->parent(), turret->transform());
    // The clone is put among the very children being copied. If it were picked up as one of them,
    // inner would have more than 2; the turret itself goes from 2 to 3.
    EXPECT_EQ(inner->transform()->childCount(), before);
    EXPECT_EQ(turret->transform()->childCount(), before + 1);
}

TEST_F(InstantiateTest, DestroyedOriginalGivesNull) {
    auto t = Turret();
    SceneObject* turret = Instantiate(*t);
    // The object is used again below with no frame run in between, so it must still be there after
    // Destroy, only marked as destroyed.
    World::Destroy(turret);
    // Made after Destroy, so the message found must come from the Instantiate call.
    ErrorLog log;
    EXPECT_EQ(Instantiate(*turret), nullptr);
    EXPECT_TRUE(log.Mentions("destroyed"));
}

}  // namespace

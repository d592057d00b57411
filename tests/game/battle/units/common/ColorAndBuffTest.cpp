/*
 * Checks two kinds of plain data applied to units: the tint that tells the sides apart, and the
 * modifiers that skills and countries add. The tint tests build a small object tree with one
 * inactive part, let the unit pick its colour through initialisation and then through a change of
 * side, and read the sprites back. The buff tests apply one change to a fresh object and compare
 * every listed field with an untouched one, so a change that leaks into a second field fails as
 * well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "game/battle/units/common/BodyColorMaker.h"
#include "game/battle/units/common/Buff.h"
#include "tests/game/battle/support/BattleFixture.h"

using namespace battle_test;

namespace {

// Channels are compared with a few units in the last place of tolerance, since the colours come
// from decimal fractions. The text names the case in the failure message.
void ExpectColor(engine::Color c, engine::Color want, const std::string& what) {
    EXPECT_FLOAT_EQ(c.r, want.r) << what;
    EXPECT_FLOAT_EQ(c.g, want.g) << what;
    EXPECT_FLOAT_EQ(c.b, want.b) << what;
    EXPECT_FLOAT_EQ(c.a, want.a) << what;
}

class TeamColour : public BattleFixture {};

TEST_F(TeamColour, SideTintsTheActiveSpritesOfTheUnitAndItsChildren) {
    ExpectColor(BodyColorMaker::Blue, {0.392f, 0.7448f, 0.9996f, 0.9996f}, "blue");
    ExpectColor(BodyColorMaker::Red, {0.8624f, 0.32928f, 0.32928f, 0.9996f}, "red");

    // unit (sprite) / turret (sprite) / barrel (sprite), and an inactive child "wreck" (sprite).
    engine::SceneObject* root = world_->CreateObject("unit");
    auto* own = root->AddComponent<engine::SpriteRenderer>();
    engine::SceneObject* turret = world_->CreateObject("turret");
    turret->transform()->SetParent(root->transform());
    auto* turretSprite = turret->AddComponent<engine::SpriteRenderer>();
    engine::SceneObject* barrel = world_->CreateObject("barrel");
    barrel->transform()->SetParent(turret->transform());
    auto* barrelSprite = barrel->AddComponent<engine::SpriteRenderer>();
    engine::SceneObject* wreck = world_->CreateObject("wreck");
    wreck->transform()->SetParent(root->transform());
    auto* wreckSprite = wreck->AddComponent<engine::SpriteRenderer>();
    // Switched off before the unit is initialised, so the tint has to pass over it both at the
    // start and at the change of side.
    wreck->SetActive(false);

    TestT1* unit = root->AddComponent<TestT1>();
    // The colour maker is not called here: initialising with direction 1 must tint the sprites
    // blue by itself.
    unit->Init(1, 1, "");
    for (auto* s : {own, turretSprite, barrelSprite}) ExpectColor(s->color(), BodyColorMaker::Blue, "team A");
    ExpectColor(wreckSprite->color(), engine::Color::White(), "inactive child");

    // Writing the side is enough to repaint the whole tree, and the new colour replaces the old
    // one instead of mixing with it.
    unit->ifA_(false);
    EXPECT_FALSE(unit->ifA_());
    for (auto* s : {own, turretSprite, barrelSprite}) ExpectColor(s->color(), BodyColorMaker::Red, "team B");
    ExpectColor(wreckSprite->color(), engine::Color::White(), "inactive child");
    BodyColorMaker::SetColorWithTeam(nullptr, true);  // nothing to tint
}

TEST(Buff, SkillsAndCountriesAddTheirChanges) {
    struct Case {
        const char* what;
        void (*apply)(Buff&);
        float Buff::*field;
        float want;
    } cases[] = {
        {"I1 at 0", [](Buff& b) { b.AddSkillBuff("I1", 0); }, &Buff::attackBuff, 1.05f},
        {"I1 at 2", [](Buff& b) { b.AddSkillBuff("I1", 2); }, &Buff::attackBuff, 1.15f},
        {"I1 twice",
         [](Buff& b) {
             // Level 1 adds 0.1 each time, so two calls give 1 + 0.1 + 0.1 = 1.2. Multiplying
             // would give 1.21 and fail.
             b.AddSkillBuff("I1", 1);
             b.AddSkillBuff("I1", 1);
         },
         &Buff::attackBuff, 1.2f},
        {"I2", [](Buff& b) { b.AddSkillBuff("I2", 1); }, &Buff::healthBuff, 1.1f},
        {"I3", [](Buff& b) { b.AddSkillBuff("I3", 1); }, &Buff::enermyAttackBuff, -0.1f},
        {"I4", [](Buff& b) { b.AddSkillBuff("I4", 3); }, &Buff::enermyHealthBuff, -0.2f},
        {"I5 at 0", [](Buff& b) { b.AddSkillBuff("I5", 0); }, &Buff::buildCooldownBuff, 1},
        {"I5 at 2", [](Buff& b) { b.AddSkillBuff("I5", 2); }, &Buff::buildCooldownBuff, 0.5f},
        {"I6", [](Buff& b) { b.AddSkillBuff("I6", 2); }, &Buff::powerSpeedBuff, 1.2f},
        {"I7", [](Buff& b) { b.AddSkillBuff("I7", 2); }, &Buff::superCooldownBuff, 0.7f},
        {"I8", [](Buff& b) { b.AddSkillBuff("I8", 3); }, &Buff::powerPriceBuff, 0.7f},
        {"country 1", [](Buff& b) { b.AddCountryBuff(1); }, &Buff::attackBuff, 1.1f},
        {"country 2", [](Buff& b) { b.AddCountryBuff(2); }, &Buff::powerSpeedBuff, 1.1f},
        {"country 3", [](Buff& b) { b.AddCountryBuff(3); }, &Buff::healthBuff, 1.1f},
        {"country 4", [](Buff& b) { b.AddCountryBuff(4); }, &Buff::powerPriceBuff, 0.9f},
    };
    // Pointers to members let one loop visit all the fields. A new buff field has to be added
    // here, or changes leaking into it go unnoticed.
    const std::vector<float Buff::*> fields = {
        &Buff::attackBuff,     &Buff::powerSpeedBuff,   &Buff::healthBuff,       &Buff::superCooldownBuff,
        &Buff::powerPriceBuff, &Buff::enermyHealthBuff, &Buff::enermyAttackBuff, &Buff::buildCooldownBuff};
    const Buff fresh;
    for (const Case& c : cases) {
        Buff b;
        c.apply(b);
        // The field named by the case must hold the wanted value, and each other one the value of
        // the fresh object.
        for (float Buff::*f : fields) EXPECT_FLOAT_EQ(b.*f, f == c.field ? c.want : fresh.*f) << c.what;
    }
    // Unknown codes and ids change nothing.
    Buff b;
    // Codes are matched exactly: lower case, a trailing space or a number just outside I1 to I8
    // finds nothing.
    for (const char* code : {"", "I0", "I9", "i1", "I1 "}) b.AddSkillBuff(code, 3);
    for (int id : {0, 5, -1}) b.AddCountryBuff(id);
    for (float Buff::*f : fields) EXPECT_EQ(b.*f, fresh.*f);
    EXPECT_EQ(fresh.attackBuff, 1);
    EXPECT_EQ(fresh.enermyHealthBuff, 0);
}

}  // namespace

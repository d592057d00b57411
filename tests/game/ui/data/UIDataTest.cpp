/*
 * Tests the helpers that turn unit codes, numbers and colours into what the UI shows, such as
 * sprite names, offsets, texts and filled items, along with the table of icon sizes. Each test
 * starts with a new world, a log recorder and the shipped content; tests of absent or malformed
 * resources switch to a temporary folder first and write their own files there. Expected errors
 * are counted in the recorder beside the fallback value that goes with them. The last test
 * replaces helpers from Lua and has to restore the native ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/data/BBCodeColor.h"
#include "game/ui/data/IconSizeDataManager.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/data/UIUtils.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Vector3;

const std::string kContent = std::string(SK_SOURCE_DIR) + "/content";

// A World over the shipped content, or over a content folder of the test's own.
class UIData : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetContentDir(kContent); }
    void TearDown() override {
        // The world goes first, while the folder its objects were loaded from still exists. own is
        // empty unless OwnContent ran, so the shipped folder is not removed.
        world.reset();
        engine::Resources::SetContentDir("content");
        if (!own.empty()) std::filesystem::remove_all(own);
    }
    void OwnContent() {
        // The process id keeps tests running side by side out of each other's folders. Within one
        // process the name repeats, so TearDown must remove the folder before the next test uses
        // it.
        own = std::filesystem::temp_directory_path() / ("sk_uidata_" + std::to_string(::getpid()));
        std::filesystem::create_directories(own / "resources");
        engine::Resources::SetContentDir(own.string());
    }
    void WriteResource(const std::string& relative, const std::string& text) {
        auto file = own / "resources" / relative;
        // An ofstream does not create folders; without this the write would fail with no message.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    engine::SceneObject* Object(const std::string& name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = world->CreateObject(name);
        if (parent) o->transform()->SetParent(parent->transform(), false);
        return o;
    }

    std::filesystem::path own;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    test_support::LogEntries log;
};

void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

TEST_F(UIData, UnitIconsAndTheirOffsetsInBattleAndOnPages) {
    struct Case {
        const char* code;
        const char* sprite;
        Vector3 battle;
    };
    // Codes outside the table, including lower-case e1, get the sprite Empty and no offset. A
    // sprite need not carry its unit's code: S1 uses B_F4 and S2 uses B_F5.
    for (const Case& c : std::vector<Case>{{"E1", "B_E1", {0, -12, 0}},
                                           {"T1", "B_T1", {-6, -30, 0}},
                                           {"T4", "B_T4", {-4, 4, 0}},
                                           {"S1", "B_F4", {0, -4, 0}},
                                           {"S2", "B_F5", {0, 0, 0}},
                                           {"X9", "Empty", {0, 0, 0}},
                                           {"", "Empty", {0, 0, 0}},
                                           {"e1", "Empty", {0, 0, 0}}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(UIDataUtils::GetUnitIconName(c.code), c.sprite);
        ExpectNear(UIDataUtils::GetUIUnitIconPos(false, c.code), c.battle);
        // The page frame is 144 square against the battle's 199 x 182, and the icon 80 % of it.
        ExpectNear(UIDataUtils::GetUIUnitIconPos(true, c.code),
                   {144 * (c.battle.x / 199) * 0.8f, 144 * (c.battle.y / 182) * 0.8f, 0});
    }
    // A fixed number beside the formula above, so that the same slip in helper and test would not
    // pass: 144 * (-12 / 182) * 0.8 = -7.596.
    EXPECT_NEAR(UIDataUtils::GetUIUnitIconPos(true, "E1").y, -7.596f, 1e-3f);
}

TEST_F(UIData, EverySpriteTheHelpersNameIsInTheShippedIconSheet) {
    auto sheet = engine::SpriteStore::GetAtlas("Atlas/UnitIcons");
    ASSERT_TRUE(sheet);
    std::vector<std::string> names = {"Empty", "B_bingzhong_kuang", "B_chaojiwuqi_kuang"};
    // The names come from the helpers themselves, so a changed mapping is checked against the
    // sheet without editing an expected list here.
    for (const char* code : {"E1", "E2", "E3", "C1", "C2", "C3", "T1", "T2", "T3", "T4", "T5", "T6",
                             "F1", "F2", "F3", "M1", "M2", "M3", "M4", "M5", "M6", "S1", "S2"})
        names.push_back(UIDataUtils::GetUnitIconName(code));
    // P0 is included to bring in the fallback icon; P1 to P9 have their own.
    for (int i = 0; i <= 9; ++i) names.push_back(UIUtils::GetPropSpritename("P" + std::to_string(i)));
    for (const char* tag : {"Starter", "LevelUp", "Evil", "Elite"}) {
        names.push_back(UIUtils::GetFixedIapBtnSprite(tag));
        names.push_back(UIUtils::GetFixedIapBannerSprite(tag));
    }
    for (const std::string& n : names) EXPECT_TRUE(sheet->Find(n)) << n;
}

TEST_F(UIData, ColoursNumbersAndSubtaskValues) {
    // 0.00392 per channel step, so 255 stays just under 1.
    const engine::Color white = UIDataUtils::ConvertColor(255, 255, 255, 255);
    EXPECT_NEAR(white.r, 0.9996f, 1e-5f);
    EXPECT_NEAR(white.a, 0.9996f, 1e-5f);
    EXPECT_NEAR(UIDataUtils::RED_TXT_COLOR.g, 90 * 0.00392f, 1e-6f);

    struct Case {
        float v;
        const char* one;
        const char* two;
    };
    // Both round, to one and to two places, and drop zeros at the end: 2.56 becomes 2.6 or stays
    // 2.56, and 3.0 becomes 3.
    for (const Case& c : std::vector<Case>{{2.5f, "2.5", "2.5"},
                                           {3.0f, "3", "3"},
                                           {2.56f, "2.6", "2.56"},
                                           {1.234f, "1.2", "1.23"},
                                           {0.0f, "0", "0"},
                                           {-0.75f, "-0.8", "-0.75"}}) {
        EXPECT_EQ(UIDataUtils::FormatFloat(c.v), c.one) << c.v;
        EXPECT_EQ(UIDataUtils::FormatFloat2(c.v), c.two) << c.v;
    }

    // 3725 s is 62 min 5 s, but the hour is left out of the text: 62 - 60 = 2, hence 02:05. Counts
    // are shown as the plain number.
    EXPECT_EQ(UIDataUtils::GetSubtaskCondVal(SubtaskCond::LimitTime, 3725), "02:05");
    EXPECT_EQ(UIDataUtils::GetSubtaskCondVal(SubtaskCond::LessTime, 59), "00:59");
    EXPECT_EQ(UIDataUtils::GetSubtaskCondVal(SubtaskCond::KillCnt, 3725), "3725");
    EXPECT_EQ(UIDataUtils::GetSubtaskCondVal(SubtaskCond::Win, 0), "0");
}

struct Row : Weft::Context {
    int filled = 0;
};
// A bound collection that records where it removed.
struct Rows : Weft::Collection<Row> {
    Rows() {
        // The callback holds this, so a Rows must stay where it was built; a copied callback would
        // still write into the first object's list.
        OnItemRemove += Callback<int>([this](int i) { removedAt.push_back(i); });
    }
    Row* At(int i) const { return GetItem(i); }
    std::vector<int> removedAt;
};

TEST_F(UIData, ListRefreshReusesItemsAppendsOneAtATimeAndPrunes) {
    Rows rows;
    rows.Add(std::make_shared<Row>());
    rows.Add(std::make_shared<Row>());
    // Kept as a bare address to prove identity: item 1 must be the same object after the refresh
    // and the pruning, not an equal one.
    Row* const first = rows.At(1);
    EXPECT_EQ(UIDataUtils::GetWeftCollectionItem<Row>(rows, 1), first);

    // Far beyond the end: one new item, at position 2.
    const auto added = UIDataUtils::GetWeftCollectionItem<Row>(rows, 5);
    ASSERT_TRUE(added);
    EXPECT_EQ(rows.Count(), 3);
    EXPECT_EQ(rows.At(2), added);
    // A negative index would hand the caller nothing to fill; it appends as well.
    EXPECT_TRUE(UIDataUtils::GetWeftCollectionItem<Row>(rows, -1));
    EXPECT_EQ(rows.Count(), 4);

    rows.Add(std::make_shared<Row>());
    // Five items are cut to two. Each removal moves the rest down, so it happens at index 2 three
    // times rather than at 2, 3 and 4.
    UIDataUtils::PruneWeftCollection(rows, 2);
    EXPECT_EQ(rows.removedAt, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.At(1), first);
    UIDataUtils::PruneWeftCollection(rows, 7);
    EXPECT_EQ(rows.Count(), 2);
    // Removing at -1 changes nothing, so a negative bound must still end: it empties the list.
    UIDataUtils::PruneWeftCollection(rows, -3);
    EXPECT_EQ(rows.Count(), 0);
}

TEST_F(UIData, ColourTagsWriteTruncatedLowerCaseChannels) {
    struct Case {
        engine::Color c;
        const char* tag;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each channel is multiplied by 255 and cut: 0.5 gives 127.5, then 127, which is 7f; 0.999
    // gives 254.7, then fe. Small values keep their leading zero, as 0.0392 gives 9 and 09. Alpha
    // does not appear in the tag.
    for (const Case& c : std::vector<Case>{{{1, 0.5f, 0, 1}, "[ff7f00]abc[-]"},
                                           {{0.999f, 0, 0, 1}, "[fe0000]abc[-]"},
                                           {{0.0392f, 0.6f, 1, 0}, "[0999ff]abc[-]"},
                                           // Out of range and NaN are held to two digits.
                                           {{2, -1, nan, 1}, "[ff0000]abc[-]"}})
        EXPECT_EQ(BBCodeColor::Convert2BBCodeColor("abc", c.c), c.tag);
    EXPECT_EQ(BBCodeColor::Convert2BBCodeColor("", {0, 0, 0, 1}), "[000000][-]");
}

TEST_F(UIData, PropSpritesCodesAndUnitKinds) {
    // P1 to P9 map to Icon_Boost_01 to Icon_Boost_09. P0, P10 and lower-case p3 fall outside and
    // get the default icon.
    EXPECT_EQ(UIUtils::GetPropSpritename("P1"), "Icon_Boost_01");
    EXPECT_EQ(UIUtils::GetPropSpritename("P9"), "Icon_Boost_09");
    for (const char* fallback : {"", "P0", "P10", "p3", "E1"})
        EXPECT_EQ(UIUtils::GetPropSpritename(fallback), UIUtils::DefaultPropIcon) << fallback;
    EXPECT_EQ(UIUtils::GetPropCodeBySprite("Icon_Boost_07"), "P7");
    EXPECT_EQ(UIUtils::GetPropCodeBySprite(""), std::nullopt);

    struct Kind {
        const char* code;
        bool army, weapon, prop;
    };
    // The kinds can overlap: SE is both army and weapon, so a caller must not take one as the
    // opposite of the other.
    for (const Kind& k : std::vector<Kind>{{"E1", true, false, false},
                                           {"F1", true, false, false},
                                           {"T6", true, false, false},
                                           {"C2", false, true, false},
                                           {"M4", false, true, false},
                                           {"S1", false, true, false},
                                           {"P3", false, false, true},
                                           {"SE", true, true, false},
                                           {"", false, false, false}}) {
        SCOPED_TRACE(k.code);
        EXPECT_EQ(UIUtils::IsArmy(k.code), k.army);
        EXPECT_EQ(UIUtils::IsWeapon(k.code), k.weapon);
        EXPECT_EQ(UIUtils::IsProp(k.code), k.prop);
    }

    // Tags are matched by exact case, so elite is not Elite and gets the new-player button.
    EXPECT_EQ(UIUtils::GetFixedIapBtnSprite("Elite"), "Push_Elite");
    EXPECT_EQ(UIUtils::GetFixedIapBtnSprite("elite"), "Icon_Push_NewPlayer");
    EXPECT_EQ(UIUtils::GetFixedIapBannerSprite("Evil"), "Package03");
    EXPECT_EQ(UIUtils::GetFixedIapBannerSprite(""), "Package01");
}

TEST_F(UIData, NumberTextsFallBackToZeroWithTheirLogs) {
    // Blanks around the number are ignored. Text that is no number counts as 0 and logs one error,
    // so abc plus 3 gives 3.
    EXPECT_EQ(UIUtils::AddStringNumber(" 12 ", 3), "15");
    EXPECT_EQ(UIUtils::AddStringNumber("", 3), "");
    EXPECT_EQ(log.Count(engine::LogKind::Error, "解析数字错误"), 0);
    EXPECT_EQ(UIUtils::AddStringNumber("abc", 3), "3");
    EXPECT_EQ(log.Count(engine::LogKind::Error, "解析数字错误"), 1);
    // The sum stays an int instead of wrapping.
    EXPECT_EQ(UIUtils::AddStringNumber("2147483647", 1), "2147483647");
    EXPECT_EQ(UIUtils::AddStringNumber("-2147483648", -1), "-2147483648");

    EXPECT_EQ(UIUtils::IntParse(" -7"), -7);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "获取道具数量失败"), 0);
    // Trailing characters and a value beyond int both fail the whole parse. The result is 0 with
    // one error each, not the leading 7 or a clipped number.
    EXPECT_EQ(UIUtils::IntParse("7x"), 0);
    EXPECT_EQ(UIUtils::IntParse("99999999999"), 0);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "获取道具数量失败"), 2);

    EXPECT_EQ(UIUtils::List2String({"E1", "T2", "SLOT"}, ","), "E1,T2,SLOT");
    EXPECT_EQ(UIUtils::List2String({}, ","), "");
}

TEST_F(UIData, UnitAndPropItemsFromTheShippedTemplates) {
    // A null second argument makes a new item from the template; given a transform, the call
    // refills that item and returns it.
    engine::Transform* e1 = UIUtils::CreateUnitItem("E1", nullptr);
    ASSERT_TRUE(e1);
    EXPECT_EQ(e1->gameObject()->name(), "E1");
    // These pointers stay valid through the second fill below, which works on the same objects, so
    // the later checks read the new values.
    auto* bg = e1->Find("Sprite_Bg")->gameObject()->GetComponent<engine::UISprite>();
    auto* icon = e1->Find("Sprite_Bg/Sprite_Icon")->gameObject()->GetComponent<engine::UISprite>();
    EXPECT_EQ(icon->spriteName(), "B_E1");
    // 80 % of the sprite's 128 pixels, truncated.
    EXPECT_EQ(icon->width(), 102);
    EXPECT_EQ(icon->height(), 102);
    ExpectNear(icon->transform()->localPosition(), UIDataUtils::GetUIUnitIconPos(true, "E1"));
    EXPECT_EQ(bg->spriteName(), "B_bingzhong_kuang");

    // Filling an item again: the airborne units count as weapons.
    EXPECT_EQ(UIUtils::CreateUnitItem("S1", e1), e1);
    EXPECT_EQ(e1->gameObject()->name(), "S1");
    EXPECT_EQ(icon->spriteName(), "B_F4");
    EXPECT_EQ(bg->spriteName(), "B_chaojiwuqi_kuang");

    engine::Transform* prop = UIUtils::CreateUnitItem("P7", nullptr);
    ASSERT_TRUE(prop);
    EXPECT_EQ(prop->gameObject()->name(), "P7");
    EXPECT_EQ(prop->gameObject()->GetComponentInChildren<engine::UISprite>()->spriteName(), "Icon_Boost_07");
    EXPECT_EQ(log.CountContaining(engine::LogKind::Error, ""), 0);
}

TEST_F(UIData, ItemsWithoutTemplatesOrPartsFailWithAnError) {
    OwnContent();
    // The new folder holds no templates, so the call gives null and logs one error.
    EXPECT_EQ(UIUtils::CreateUnitItem("E1", nullptr), nullptr);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "创建Unit/UnitItemPrefab失败"), 1);
    // An item without its icon parts is still named; nothing is dereferenced.
    engine::SceneObject* bare = Object("bare");
    // The item is returned and named even though its icon part is not found, so a caller cannot
    // tell from the result that it is incomplete; the log says so.
    EXPECT_EQ(UIUtils::CreateUnitItem("T1", bare->transform()), bare->transform());
    EXPECT_EQ(bare->name(), "T1");
    EXPECT_EQ(log.CountContaining(engine::LogKind::Error, "Sprite_Icon"), 1);
}

TEST_F(UIData, IconDepthsBadgesAndChildren) {
    engine::SceneObject* icon = Object("icon");
    auto* iconWidget = icon->AddComponent<engine::UISprite>();
    auto* maskWidget = Object("mask", icon)->AddComponent<engine::UISprite>();
    auto* second = Object("second", icon)->AddComponent<engine::UISprite>();
    // The icon's own widget takes 3 and its first child 5, two above it, which puts the mask over
    // the icon. Further children are left alone: second keeps 0.
    UIUtils::SetIconDepth(icon->transform(), UIUtils::UNIT_MASK_DEPTH);
    EXPECT_EQ(iconWidget->depth(), 3);
    EXPECT_EQ(maskWidget->depth(), 5);
    EXPECT_EQ(second->depth(), 0);
    // Parts without widgets are passed over.
    UIUtils::SetIconDepth(Object("plain")->transform(), 4);
    UIUtils::SetIconDepth(nullptr, 4);

    engine::SceneObject* item = Object("item");
    engine::SceneObject* lv = Object("lv", item);
    Object("lvText", lv)->AddComponent<engine::UILabel>();
    engine::SceneObject* en = Object("en", item);
    engine::SceneObject* enText = Object("enText", en);
    enText->AddComponent<engine::UILabel>();
    enText->SetActive(false);  // inactive labels count too
    engine::SceneObject* other = Object("other", item);
    // lv and en each have a label below them and are switched as a whole; other has none and is
    // left alone. enText is already inactive, so a search for active labels alone would miss en.
    UIUtils::SetDeployIconLVENVisible(item, false);
    EXPECT_FALSE(lv->activeSelf());
    EXPECT_FALSE(en->activeSelf());
    EXPECT_TRUE(other->activeSelf());
    UIUtils::SetDeployIconLVENVisible(item, true);
    EXPECT_TRUE(lv->activeSelf());
    EXPECT_TRUE(en->activeSelf());

    other->SetActive(false);
    lv->SetActive(false);
    UIUtils::ShowAllChilds(item);
    EXPECT_TRUE(other->activeSelf());
    EXPECT_TRUE(lv->activeSelf());
    EXPECT_FALSE(enText->activeSelf());  // direct children only
}

TEST_F(UIData, NewlyCompletedSubtasksAreInBothOfTheBattlesLists) {
    EXPECT_FALSE(UIUtils::IsNewCompleted(1));  // no battle
    // The check for no battle must come before this, since the hook answers from here on. Of {1,
    // 2} and {2, 3}, 2 alone is in both.
    UIUtils::battleSubtasks.Install([] { return UIUtils::BattleSubtasks{{1, 2}, {2, 3}}; });
    EXPECT_FALSE(UIUtils::IsNewCompleted(1));
    EXPECT_TRUE(UIUtils::IsNewCompleted(2));
    EXPECT_FALSE(UIUtils::IsNewCompleted(3));
}

TEST_F(UIData, IconSizesFromTheTextAsset) {
    OwnContent();
    WriteResource("Config/IconSize.json", R"json({"a": "(10, 20)", "b": "3,4.5", "bad": "x", "num": 5})json");
    auto* m = Object("sizes")->AddComponent<IconSizeDataManager>();
    EXPECT_EQ(IconSizeDataManager::inst(), m);
    // A pair may stand with or without parentheses. An unreadable entry gives (0, 0), and so does
    // a name that is not in the table, so the size alone does not tell them apart.
    EXPECT_EQ(m->GetIconSize("a"), (engine::Vector2{10, 20}));
    EXPECT_EQ(m->GetIconSize("b"), (engine::Vector2{3, 4.5f}));
    EXPECT_EQ(m->GetIconSize("bad"), (engine::Vector2{0, 0}));
    EXPECT_EQ(m->GetIconSize("num"), (engine::Vector2{0, 0}));
    EXPECT_EQ(m->GetIconSize("none"), (engine::Vector2{0, 0}));
    EXPECT_EQ(log.CountContaining(engine::LogKind::Error, "ParseVector2 error"), 2);

    // A scene template names its own asset; one that is no object, or none at all, gives no table.
    WriteResource("Config/List.json", "[1, 2]");
    for (const char* asset : {"Config/List", "Config/Missing", ""}) {
        // The template is rewritten at the same path on each pass, so the check of textAsset below
        // also shows that Load gave the new text, not an earlier one.
        WriteResource("Prefab/Sizes.json", std::string(R"({"name": "Sizes", "components": [{"type": )") +
                                               R"("IconSizeDataManager", "textAsset": ")" + asset + "\"}]}");
        auto t = engine::Resources::Load<engine::Template>("Prefab/Sizes");
        ASSERT_TRUE(t) << asset;
        auto* other = engine::Instantiate(*t)->GetComponent<IconSizeDataManager>();
        ASSERT_TRUE(other);
        EXPECT_EQ(other->textAsset, asset);
        EXPECT_TRUE(other->iconSieData.empty()) << asset;
        EXPECT_EQ(other->GetIconSize("a"), (engine::Vector2{0, 0}));
    }
    EXPECT_EQ(IconSizeDataManager::inst(), m);  // the first stays the one
}

TEST_F(UIData, TheShippedIconSizesMatchTheSheet) {
    // This test adds no manager, so inst() has to provide one itself, filled from the shipped
    // table.
    auto* m = IconSizeDataManager::inst();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetIconSize("B_F4"), (engine::Vector2{128, 128}));
    EXPECT_EQ(m->GetIconSize("B_chaojiwuqi_kuang"), (engine::Vector2{144, 144}));
    EXPECT_EQ(m->GetIconSize("Package02"), (engine::Vector2{256, 128}));
}

// Scripts patch the data helpers; colours and vectors cross as tables of their fields.
TEST_F(UIData, ScriptsPatchTheDataHelpers) {
    auto& lua = engine::LuaHost::Instance();
    // Each patch is addressed by class and method name. ConvertColor swaps r and b on purpose: (1,
    // 2, 3, 4) must come back with r 3 and b 1, which shows that fields are matched by name. In
    // Lua, isUI and 2 or 3 gives 2 for true and 3 for false.
    lua.Run(R"(
        patch.set("UIDataUtils", "GetUnitIconName", function(code) return "Icon_" .. code end)
        patch.set("UIDataUtils", "ConvertColor", function(r, g, b, a) return {r = b, g = g, b = r, a = 1} end)
        patch.set("UIDataUtils", "GetUIUnitIconPos", function(isUI, code) return {x = 1, y = isUI and 2 or 3, z = 4} end))",
            "test");
    EXPECT_EQ(UIDataUtils::GetUnitIconName("S1"), "Icon_S1");
    const engine::Color c = UIDataUtils::ConvertColor(1, 2, 3, 4);
    EXPECT_EQ(c.r, 3);
    EXPECT_EQ(c.b, 1);
    EXPECT_EQ(c.a, 1);
    ExpectNear(UIDataUtils::GetUIUnitIconPos(true, "E1"), {1, 2, 4});
    // Once a patch is cleared the native function answers again, so S1 is back to B_F4. A patch
    // left in place would change the helper for later callers.
    lua.Run(R"(patch.clear("UIDataUtils", "GetUnitIconName") patch.clear("UIDataUtils", "ConvertColor")
        patch.clear("UIDataUtils", "GetUIUnitIconPos"))",
            "test");
    EXPECT_EQ(UIDataUtils::GetUnitIconName("S1"), "B_F4");
    // The host is reached through one shared instance, so it is destroyed here to leave no script
    // state behind. The checks above use EXPECT, which lets the test reach this line even after a
    // failure.
    engine::LuaHost::Destroy();
}

}  // namespace

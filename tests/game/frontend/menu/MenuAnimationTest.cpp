// The main-menu panel's opening, exit around a tapped entry and return, on the 1/30 s clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/UIGrid.h"
#include "engine/gui/UISprite.h"
#include "engine/scene/SceneObject.h"
#include "game/frontend/menu/CommonUIAnim.h"
#include "game/ui/overlays/MaskPage.h"
#include "tests/game/core/support/ContentFixture.h"

namespace {

class MenuAnimation : public ContentFixture {
protected:
    // A panel `width` wide with n entries in a row of cells `cell` wide (no grid when 0).
    void Make(int n, float cell, int width = 1920) {
        engine::SceneObject* maskObj = world->CreateObject("MaskLayer");
        mask = maskObj->AddComponent<MaskLayer>();
        engine::SceneObject* veil = world->CreateObject("Veil", maskObj->transform());
        mask->spriteMask = veil->AddComponent<engine::UISprite>();
        engine::SceneObject* panel = world->CreateObject("Panel", nullptr, false);
        auto* face = panel->AddComponent<engine::UISprite>();
        face->width(width);
        engine::SceneObject* row = world->CreateObject("Row", panel->transform());
        if (cell > 0) {
            auto* grid = row->AddComponent<engine::UIGrid>();
            grid->cellWidth = cell;
            grid->pivot = engine::UIPivot::Center;  // the row centred on the panel, as the layout has it
        }
        for (int i = 0; i < n; ++i) {
            engine::SceneObject* e = world->CreateObject("Entry" + std::to_string(i), row->transform());
            e->transform()->localPosition({(static_cast<float>(i) - static_cast<float>(n / 2)) * cell, 0, 0});
            entries.push_back(e->AddComponent<engine::UISprite>());
        }
        anim = panel->AddComponent<CommonUIAnim>();
        anim->container = row;
        anim->mainPage = face;
        panel->SetActive(true);
    }
    void Seconds(double s) { Frame(static_cast<int>(s * 30 + 0.5)); }
    std::vector<float> Xs() const {
        std::vector<float> out;
        for (auto* e : entries) out.push_back(e->transform()->localPosition().x);
        return out;
    }
    engine::SceneObject* Entry(int i) const { return entries[i]->gameObject(); }

    MaskLayer* mask = nullptr;
    CommonUIAnim* anim = nullptr;
    std::vector<engine::UISprite*> entries;
};

TEST_F(MenuAnimation, OpeningFadesTheMaskThenPopsTheEntriesInOneAfterAnother) {
    Make(3, 200);
    Frame();
    EXPECT_FALSE(anim->container->activeSelf());
    Seconds(0.9);
    EXPECT_TRUE(anim->isFirst);
    Seconds(0.2);  // 1.1 s: the mask is done, entry 0 has begun, entry 2 waits 0.4 s more
    EXPECT_FALSE(anim->isFirst);
    EXPECT_TRUE(anim->container->activeSelf());
    EXPECT_FLOAT_EQ(entries[0]->alpha(), 1);
    EXPECT_FLOAT_EQ(entries[2]->alpha(), 0);
    EXPECT_FLOAT_EQ(Entry(2)->transform()->localScale().x, 1.8f);
    Seconds(0.85);  // the last of 3 ends (3 - 1) x 0.2 + 0.5 s after the mask
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Entry(i)->transform()->localScale().x, 1) << i;
    EXPECT_FLOAT_EQ(entries[2]->alpha(), 1);
}

TEST_F(MenuAnimation, TapSendsTheOthersOffTheSidesThenTheTappedOneAndIgnoresASecondTap) {
    Make(5, 200);
    Seconds(2.5);
    ASSERT_EQ(Xs(), (std::vector<float>{-400, -200, 0, 200, 400}));
    anim->MainmenuClickAnimate(Entry(2));
    EXPECT_TRUE(anim->isPlaying);
    EXPECT_FALSE(anim->istoOut);
    Seconds(0.1);
    anim->MainmenuClickAnimate(Entry(4));  // ignored: the exit is running
    EXPECT_FALSE(anim->istoOut);
    // The rightmost leaves first (delay 0.3 s, 0.2 s long); entry 0 has not moved yet (delay 0.7 s).
    Seconds(0.45);
    EXPECT_FLOAT_EQ(Xs()[4], 1060);
    EXPECT_FLOAT_EQ(Xs()[0], -400);
    Seconds(0.4);  // 0.95 s: the others are out; the tapped one left 0.1 s ago, still at 1.3 times its size
    const std::vector<float> x = Xs();
    EXPECT_EQ((std::vector<float>{x[0], x[1], x[3], x[4]}), (std::vector<float>{-1060, -1060, 1060, 1060}));
    EXPECT_LT(x[2], 0);
    EXPECT_GT(x[2], -1060);
    EXPECT_FLOAT_EQ(Entry(2)->transform()->localScale().x, 1.3f);
    Seconds(0.25);  // 1.2 s: the tapped one is out after 0.85 + 0.3 s and back to its size
    EXPECT_FLOAT_EQ(Xs()[2], -1060);
    EXPECT_FLOAT_EQ(Entry(2)->transform()->localScale().x, 1);
    EXPECT_FALSE(anim->isPlaying);
    EXPECT_TRUE(anim->gameObject()->activeSelf());
    Seconds(0.3);  // the mask has faded in over 0.3 s after 1.15 s: the panel goes
    EXPECT_FALSE(anim->gameObject()->activeSelf());
    // Shown again, the entries fly back into their row.
    anim->gameObject()->SetActive(true);
    Seconds(1.6);
    EXPECT_EQ(Xs(), (std::vector<float>{-400, -200, 0, 200, 400}));
    EXPECT_TRUE(anim->istoOut);
    EXPECT_FALSE(anim->isPlaying);
}

TEST_F(MenuAnimation, WithoutAGridTheRowHasNoCellWidth) {
    Make(3, 0, 1000);
    Seconds(2.5);
    EXPECT_FLOAT_EQ(anim->cellWidth, 0);
    anim->MainmenuClickAnimate(Entry(1));
    Seconds(2);
    EXPECT_EQ(Xs(), (std::vector<float>{-500, -500, 500}));
    anim->gameObject()->SetActive(true);
    Seconds(2);
    EXPECT_EQ(Xs(), (std::vector<float>{0, 0, 0}));
}

}  // namespace

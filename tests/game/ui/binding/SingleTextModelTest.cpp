/*
 * Checks that a row model with one text publishes it and notifies only on a real change.
 */
#include "game/ui/binding/SingleTextModel.h"

#include <gtest/gtest.h>

namespace {

TEST(SingleTextModelTest, OneTextPublishedAsDataNotifiedOnlyOnChange) {
    SingleTextModel row;
    EXPECT_TRUE(row.dataProperty().IsNull());
    // The accessor reads a null text as "", so IsNull is what tells the two apart.
    EXPECT_EQ(row.data(), "");
    auto found = row.Lookup("dataProperty");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->property, &row.dataProperty());
    EXPECT_TRUE(Weft::ViewModelTypes::Find("SingleTextModel"));

    int changes = 0;
    row.dataProperty().OnChange += Callback<>([&] { ++changes; });
    row.data("Kills");
    row.data("Kills");
    EXPECT_EQ(changes, 1);
    // A first empty text is a change from null.
    SingleTextModel blank;
    // Shares the counter: one change from "Kills" and one from here make 2.
    blank.dataProperty().OnChange += Callback<>([&] { ++changes; });
    blank.data("");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(SingleTextModel("Gold").data(), "Gold");
}

}  // namespace

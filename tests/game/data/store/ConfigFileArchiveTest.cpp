#include "game/data/store/ConfigFileArchive.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/game/data/support/StoreTestSupport.h"

namespace {

using store_test::MakeZip;
using store_test::ToText;

TEST(ConfigFileArchiveTest, EntryNameIsTheLastPartWithoutItsLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"tables/unitInfo.json", "unitInfo"},
        {"dir/sub/x.y.json", "x.y"},
        {"luaScript_main.lua.txt", "luaScript_main.lua"},
        {"aiData", "aiData"},
        {"dir/", ""},
        {"v1.2/readme", "readme"},  // a dot in a folder name is no extension
        {".hidden", ""},
    };
    for (auto [path, name] : cases) EXPECT_EQ(ConfigFileArchive::EntryName(path), name) << path;
}

TEST(ConfigFileArchiveTest, UnpacksEveryEntryAndTheLaterOfTwoNamesWins) {
    auto entries = ConfigFileArchive::Unpack(MakeZip({
        {"tables/unitInfo.json", "first"},
        {"dir/", ""},
        {"dir/sub/x.y.json", "{\"x\":1}"},
        {"late/unitInfo.txt", "second"},
    }));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(ToText(*entries.at("unitInfo")), "second");
    EXPECT_EQ(ToText(*entries.at("x.y")), "{\"x\":1}");
    EXPECT_TRUE(entries.at("")->empty());
}

TEST(ConfigFileArchiveTest, AnArchiveThatCannotBeReadWholeIsRefused) {
    auto good = MakeZip({{"a.json", "AAAAAAAAAAAAAAAA"}, {"b.json", "BBBBBBBBBBBBBBBB"}});
    const std::pair<const char*, store_test::Bytes> cases[] = {
        {"empty", {}},
        {"not a zip", store_test::ToBytes("this is no archive at all")},
        {"cut short", store_test::Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"damaged last entry", store_test::Damage(good, "BBBBBBBBBBBBBBBB")},
    };
    for (auto& [what, bytes] : cases)
        EXPECT_THROW(ConfigFileArchive::Unpack(bytes), std::runtime_error) << what;
}

}  // namespace

/*
 * Unpacks zip archives built in memory and checks which ones ConfigFileArchive takes. A package
 * goes in as bytes and comes out as a map from bare entry name to content, or not at all: a
 * damaged entry, a path leading outside, shared bytes or too much inflated data makes Unpack throw
 * for the whole archive. Refusal() turns that exception into its message, so a test can tell which
 * rule was broken. Ordinary archives come from MakeZip, while Archive pairs directory entries with
 * compressed streams, which allows false sizes and shared data.
 */
#include "game/data/store/ConfigFileArchive.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/game/data/support/StoreTestSupport.h"
#include "tests/game/data/support/ZipFixtures.h"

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
    // The folder is cut off at the last slash first, then the name at its last dot; in the other
    // order "v1.2/readme" would come out as "v1". In ".hidden" the last dot is the first
    // character, so nothing is left.
    for (auto [path, name] : cases) EXPECT_EQ(ConfigFileArchive::EntryName(path), name) << path;
}

TEST(ConfigFileArchiveTest, UnpacksEveryEntryAndTheLaterOfTwoNamesWins) {
    auto entries = ConfigFileArchive::Unpack(MakeZip({
        {"tables/unitInfo.json", "first"},
        {"dir/", ""},
        {"dir/sub/x.y.json", "{\"x\":1}"},
        {"late/unitInfo.txt", "second"},
    }));
    // Four entries give three keys: the two unitInfo files share one, and "dir/" is kept under the
    // empty name.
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
    // In the damaged archive a.json comes first and is intact, yet Unpack throws rather than
    // return that entry alone.
    for (auto& [what, bytes] : cases)
        EXPECT_THROW(ConfigFileArchive::Unpack(bytes), std::runtime_error) << what;
}

// The message of what Unpack raised, or "" when it took the archive.
std::string Refusal(const store_test::Bytes& archive) {
    try {
        ConfigFileArchive::Unpack(archive);
        return {};
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

// 64 bits wide, because 2560 * kMiB is 2684354560, more than a 32-bit int holds.
constexpr std::uint64_t kMiB = 1 << 20;

TEST(ConfigFileArchiveTest, EntriesAreCappedByWhatTheyInflateTo) {
    using zip_fixture::Archive;
    using zip_fixture::Zeros;
    const auto stream32 = Zeros(32 * kMiB);
    std::vector<zip_fixture::Entry> nine;
    // Entry i points to stream i. The nine streams hold the same bytes but lie apart in the
    // archive; entries sharing one stream would be refused as an overlap instead.
    for (std::size_t i = 0; i < 9; ++i) nine.push_back({"t" + std::to_string(i) + ".json", i});
    // The bounds are 64 MiB for an entry and 256 MiB for the package: exactly 64 passes, and nine
    // entries of 32 pass singly but add up to 288. The entry declaring 1024 bytes shows that the
    // inflated data counts, not the stated size.
    const struct {
        const char* what;
        store_test::Bytes archive;
        const char* refusal;  // "" when taken
    } cases[] = {
        {"an entry of exactly the cap", Archive({Zeros(64 * kMiB)}, {{"big.json", 0}}), ""},
        {"an entry past the cap", Archive({Zeros(65 * kMiB)}, {{"big.json", 0}}),
         "big.json inflates to more than 64 MiB"},
        {"300 MiB in one entry", Archive({Zeros(300 * kMiB)}, {{"big.json", 0}}),
         "inflates to more than 64 MiB"},
        {"2.5 GiB in one entry", Archive({Zeros(2560 * kMiB)}, {{"big.json", 0}}),
         "inflates to more than 64 MiB"},
        {"an entry that declares 1 KiB", Archive({Zeros(100 * kMiB)}, {{"small.json", 0, 1024}}),
         "inflates to more than 64 MiB"},
        {"nine entries of 32 MiB", Archive(std::vector(9, stream32), nine), "inflates to more than 256 MiB"},
    };
    for (const auto& c : cases) {
        // Each archive is small: only inflating tells how much it holds.
        EXPECT_LT(c.archive.size(), 3 * kMiB) << c.what;
        const std::string refusal = Refusal(c.archive);
        // The empty text needs a branch of its own: find("") succeeds in any message, so the first
        // check could not show that an archive was taken.
        if (*c.refusal)
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.what << ": " << refusal;
        else
            EXPECT_EQ(refusal, "") << c.what;
    }
}

TEST(ConfigFileArchiveTest, EntriesThatShareBytesOfTheArchiveAreRefused) {
    // 128 directory records over one 32 MiB stream: 39 KB that would inflate to 4 GiB.
    std::vector<zip_fixture::Entry> entries;
    for (int i = 0; i < 128; ++i) entries.push_back({"t" + std::to_string(i) + ".json", 0});
    const auto bomb = zip_fixture::Archive({zip_fixture::Zeros(32 * kMiB)}, entries);
    EXPECT_LT(bomb.size(), 64u * 1024);
    EXPECT_EQ(Refusal(bomb), "the data package entries t0.json and t1.json overlap in the archive");

    // An entry whose stated compressed size runs over the next entry's header and data.
    const auto stream = zip_fixture::Zeros(kMiB);
    auto spanning = zip_fixture::Archive({stream, stream}, {{"a.json", 0}, {"b.json", 1}});
    // Counts back from the end: the closing record takes 22 bytes, and the two directory records
    // take 46 each plus a 6-character name, which makes 126 in all.
    const std::size_t directory = spanning.size() - 22 - 2 * (46 + 6);
    // The data of a.json starts after a 30-byte local header and its 6-character name, so this
    // length reaches from there through the header and data of b.json up to the directory.
    const std::size_t upToDirectory = directory - (30 + 6);
    // The compressed size is a 4-byte little-endian field at offset 20 of the directory record;
    // 0x00012345, for example, is written as 45 23 01 00.
    for (int i = 0; i < 4; ++i)
        spanning[directory + 20 + i] = static_cast<std::uint8_t>(upToDirectory >> (8 * i));
    EXPECT_EQ(Refusal(spanning), "the data package entries a.json and b.json overlap in the archive");
}

TEST(ConfigFileArchiveTest, EntryPathsThatPointOutsideThePackageAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"../x.json", "it has a \"..\" part"},
        {"tables/../../x.json", "it has a \"..\" part"},
        {"tables/..", "it has a \"..\" part"},
        {"/etc/x.json", "it starts with \"/\""},
        {"tables\\x.json", "it holds a backslash"},
        {"C:/x.json", "it starts with a drive letter"},
        {"c:x.json", "it starts with a drive letter"},
        {"tables/x.json", ""},
        {"a..b/x..json", ""},
        {".../x.json", ""},
        {"dir/", ""},
    };
    // Two dots are a problem only as a whole part between slashes, so "a..b" and "..." are plain
    // names. A drive letter is found in upper or lower case and with no slash after it.
    for (auto [path, why] : cases) {
        EXPECT_EQ(ConfigFileArchive::PathProblem(path), why) << path;
        if (*why) {
            // good.json comes first and is valid, so this shows one bad path refusing the whole
            // package.
            EXPECT_EQ(Refusal(MakeZip({{"good.json", "g"}, {path, "x"}})),
                      std::string("the data package entry ") + path + " is refused: " + why);
        }
    }
}

}  // namespace

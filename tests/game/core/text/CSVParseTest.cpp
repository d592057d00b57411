#include "game/core/text/CSVParse.h"

#include <gtest/gtest.h>

#include "tests/game/core/support/LogCapture.h"

namespace {

using Cells = std::vector<std::string>;
using Place = std::optional<std::string>;

TEST(CSVParse, SplitCsvLineRules) {
    const std::pair<const char*, Cells> cases[] = {
        {"a,,c", {"a", "", "c"}},
        {"a,b,", {"a", "b"}},
        {",a", {"", "a"}},
        {"a\r", {"a", ""}},
        {"a,\r", {"a", ""}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"\"say \"\"hi\"\"\",b", {"say \"\"hi\"\"", "b"}},
        {"\"\",b", {"\"\"", "b"}},  // nothing between the quotes: a plain cell of two quotes
        {"ab\"c,d", {"ab\"c", "d"}},
        {"\"open,x", {"\"open", "x"}},    // an unclosed quote stays in the cell
        {"\"a\"\",c", {"a", "\"", "c"}},  // the run backs off to the last doubled quote
        {"", {}},
    };
    for (const auto& [line, cells] : cases) EXPECT_EQ(CSVParse::SplitCsvLine(line), cells) << line;
}

TEST(CSVParse, GridHasAnEmptyLastColumnAndRow) {
    auto g = CSVParse::SplitCsvGrid("a,b\nc");
    ASSERT_EQ(g.size(), 3u);
    for (auto& column : g) ASSERT_EQ(column.size(), 3u);
    EXPECT_EQ(g[0][0], Place("a"));
    EXPECT_EQ(g[1][0], Place("b"));
    EXPECT_EQ(g[0][1], Place("c"));
    EXPECT_EQ(g[1][1], std::nullopt);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g[2][i], std::nullopt);
        EXPECT_EQ(g[i][2], std::nullopt);
    }
}

TEST(CSVParse, GridLineEndsAndQuotes) {
    EXPECT_EQ(CSVParse::SplitCsvGrid("a,b\nc\n")[0].size(), 4u);   // a final LF adds a row
    EXPECT_EQ(CSVParse::SplitCsvGrid("a,b\r\nc\r\n").size(), 4u);  // CR adds a cell per line
    auto g = CSVParse::SplitCsvGrid("\"x,\"\"y\"\"\",\"\",e\n,");
    EXPECT_EQ(g[0][0], Place("x,\"y\""));
    EXPECT_EQ(g[1][0], Place("\""));
    EXPECT_EQ(g[2][0], Place("e"));
    EXPECT_EQ(g[0][1], Place(""));  // an empty cell, not an empty place
    EXPECT_EQ(g[1][1], std::nullopt);
    auto empty = CSVParse::SplitCsvGrid("");
    EXPECT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].size(), 2u);
}

TEST(CSVParse, ArrayToDictionaryKeysByTheKeyColumn) {
    LogCapture log;
    auto t =
        CSVParse::ArrayToDictionary(CSVParse::SplitCsvGrid("Key,en,zh\nhi,Hello,你好\nbye,Bye\nhi,Again,再"));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.begin()->first, "en");
    EXPECT_EQ(t["en"], (CSVParse::Table::mapped_type{{"hi", "Hello"}, {"bye", "Bye"}}));
    EXPECT_EQ(t["zh"], (CSVParse::Table::mapped_type{{"hi", "你好"}, {"bye", ""}}));
    EXPECT_EQ(log.Count(engine::LogKind::Warning, "Double key [hi], Replace!"), 2);

    auto twice = CSVParse::ArrayToDictionary(CSVParse::SplitCsvGrid("Key,en,en\nhi,a,b"));
    EXPECT_TRUE(twice.empty());
    EXPECT_EQ(log.Count(engine::LogKind::Error, "Double Language [en]"), 1);
    EXPECT_TRUE(CSVParse::ArrayToDictionary(CSVParse::SplitCsvGrid("Key,en")).empty());
}

}  // namespace

namespace {

TEST(CSVParse, GridsPastThePlaceCapAreRefused) {
    // 20 KB of commas and line breaks would make a grid of 10^8 places.
    const std::string wide = std::string(10000, ',') + std::string(10000, '\n');
    EXPECT_THROW(CSVParse::SplitCsvGrid(wide), std::runtime_error);

    // 2047 cells a line and 1023 lines: 2048 x 1024 places, exactly the cap.
    std::string line(2047, ',');  // a trailing comma adds no cell
    std::string text;
    for (int i = 0; i < 1023; ++i) text += (i ? "\n" : "") + line;
    auto grid = CSVParse::SplitCsvGrid(text);
    EXPECT_EQ(grid.size() * grid[0].size(), CSVParse::kMaxGridPlaces);
    EXPECT_EQ(grid[2046][1022], Place(""));
    EXPECT_THROW(CSVParse::SplitCsvGrid(text + "\n"), std::runtime_error);
}

}  // namespace

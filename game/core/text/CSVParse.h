#pragma once
#include <nlohmann/ordered_map.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Splits CSV text into a grid of cells.
class CSVParse {
public:
    // grid[column][row]; an empty place (beyond the end of a shorter line, the last column and the
    // last row) holds no text, which is distinct from an empty cell.
    using Grid = std::vector<std::vector<std::optional<std::string>>>;
    // Column header -> (key -> text), both in column/row order.
    using Table = nlohmann::ordered_map<std::string, nlohmann::ordered_map<std::string, std::string>>;

    // The grid is dense, so a text of few cells but long lines and many of them would fill memory:
    // more places than this (far past any table) are refused.
    static constexpr std::size_t kMaxGridPlaces = std::size_t{1} << 21;

    // Throws std::runtime_error when the grid would have more than kMaxGridPlaces places.
    static Grid SplitCsvGrid(std::string_view csvText);
    // The cells of one line; quoted cells lose their outer quotes but keep doubled quotes doubled.
    static std::vector<std::string> SplitCsvLine(std::string_view line);
    // The grid as text tables keyed by its "Key" column; stops with an empty result on a repeated
    // header, keeps the first value of a repeated key.
    static Table ArrayToDictionary(const Grid& grid);
};

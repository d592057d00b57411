#include "game/core/text/CSVParse.h"

#include <algorithm>
#include <stdexcept>

#include "game/core/base/MyDebug.h"

namespace {

bool IsCellEnd(char c) {
    return c == ',' || c == '\r' || c == '\n';
}

// Length of a quoted cell starting at `pos` (a quote): the opening quote, one or more units (a
// character other than a quote, or a doubled quote), the closing quote. 0 when there is none.
// With no closing quote after the greedy run, the run backs off to the last doubled quote,
// whose first half then closes the cell.
std::size_t QuotedCellLength(std::string_view s, std::size_t pos) {
    std::size_t i = pos + 1, units = 0, lastPairStart = 0;
    bool havePair = false;
    while (i < s.size()) {
        if (s[i] != '"') {
            ++i;
            ++units;
        } else if (i + 1 < s.size() && s[i + 1] == '"') {
            // A pair that could later serve as the closing quote when at least one unit precedes it.
            if (units > 0) {
                havePair = true;
                lastPairStart = i;
            }
            i += 2;
            ++units;
        } else {
            break;
        }
    }
    if (i < s.size() && units > 0) return i + 1 - pos;  // s[i] is the closing quote
    if (havePair) return lastPairStart + 1 - pos;
    return 0;
}

std::string Undouble(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') ++i;
    }
    return out;
}

}  // namespace

std::vector<std::string> CSVParse::SplitCsvLine(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t pos = 0, n = line.size();
    while (pos < n) {
        std::size_t start = pos;
        if (IsCellEnd(line[pos])) {
            cells.emplace_back();
        } else if (std::size_t q = line[pos] == '"' ? QuotedCellLength(line, pos) : 0; q > 0) {
            cells.emplace_back(line.substr(pos + 1, q - 2));
            pos += q;
        } else {
            std::size_t end = pos;
            while (end < n && !IsCellEnd(line[end])) ++end;
            cells.emplace_back(line.substr(pos, end - pos));
            pos = end;
        }
        if (pos < n && line[pos] == ',') ++pos;
        // An empty cell in front of a line break consumes nothing: step over the break.
        if (pos == start) ++pos;
    }
    return cells;
}

CSVParse::Grid CSVParse::SplitCsvGrid(std::string_view csvText) {
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t lf = csvText.find('\n', start);
        lines.push_back(SplitCsvLine(csvText.substr(start, lf == std::string_view::npos ? lf : lf - start)));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    std::size_t width = 0;
    for (auto& l : lines) width = std::max(width, l.size());
    if (width + 1 > kMaxGridPlaces / (lines.size() + 1))
        throw std::runtime_error("CSV text of " + std::to_string(lines.size()) + " lines, the widest of " +
                                 std::to_string(width) + " cells, makes a grid past " +
                                 std::to_string(kMaxGridPlaces) + " places");
    Grid grid(width + 1, std::vector<std::optional<std::string>>(lines.size() + 1));
    for (std::size_t row = 0; row < lines.size(); ++row)
        for (std::size_t col = 0; col < lines[row].size(); ++col) grid[col][row] = Undouble(lines[row][col]);
    return grid;
}

CSVParse::Table CSVParse::ArrayToDictionary(const Grid& grid) {
    Table result;
    if (grid.empty()) return result;
    std::size_t columns = grid.size() - 1, rows = grid[0].size();  // rows = H + 1
    std::vector<std::optional<std::string>> keys;
    std::vector<std::pair<std::string, std::vector<std::string>>> headers;
    for (std::size_t c = 0; c < columns; ++c) {
        const auto& column = grid[c];
        if (column.empty() || !column[0] || rows < 3) continue;
        const std::string& header = *column[0];
        if (header == "Key") {
            keys.assign(column.begin() + 1, column.begin() + (rows - 1));
            continue;
        }
        if (std::any_of(headers.begin(), headers.end(), [&](auto& h) { return h.first == header; })) {
            MyDebug::Debug::LogError("Double Language [" + header + "]");
            return result;
        }
        std::vector<std::string> values;
        for (std::size_t r = 1; r + 1 < rows; ++r) values.push_back(column[r].value_or(""));
        headers.emplace_back(header, std::move(values));
    }
    for (auto& [header, values] : headers) {
        auto& map = result[header];
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (!keys[k]) continue;  // a key place left empty names nothing
            if (map.find(*keys[k]) != map.end()) {
                MyDebug::Debug::LogWarning("Double key [" + *keys[k] + "], Replace!");
                continue;
            }
            map.emplace(*keys[k], k < values.size() ? values[k] : std::string());
        }
    }
    return result;
}

#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A keyword trie over UTF-16 code units, never changed after its build. Its nodes lie flat in one
// array, each node's children side by side and the levels in order, so a walk reads few cache
// lines. The root has a table of every code unit instead, so the scan for a possible word start
// costs two loads per character; the table is paged by the high byte and unused pages share one
// empty page, so it stays a few KB (a flat one is 512 KB and misses the cache on almost every
// character).
class FilterKeyWordsTrie {
public:
    // A node, stored in its parent's list of children; its code unit is units_ at the same index.
    struct Node {
        // The path from the root to this node spells a whole (normalised) word.
        bool end = false;
        // The children are nodes_[first, first + count), sorted by unit.
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    // The child of node (null: the root) for a code unit, or null.
    const Node* Child(const Node* node, char16_t c) const {
        if (!node) return (*page_[c >> 8])[c & 0xFF];
        // The units alone, packed, so a long list of children is searched in a few cache lines.
        const char16_t* first = units_.data() + node->first;
        const char16_t* last = first + node->count;
        const char16_t* at = first;
        if (node->count > 8) {
            at = std::lower_bound(first, last, c);
        } else {
            while (at != last && *at != c) ++at;
        }
        return at != last && *at == c ? &nodes_[static_cast<size_t>(at - units_.data())] : nullptr;
    }

private:
    friend class FilterKeyWords;
    using Page = std::array<const Node*, 256>;
    std::vector<Node> nodes_;
    std::vector<char16_t> units_;
    std::array<const Page*, 256> page_{};
    std::vector<std::unique_ptr<Page>> usedPages_;
};

// Keyword matching for texts players type. Texts are normalised before matching (full-width
// forms to ASCII, A-Z to a-z, traditional Chinese characters to simplified ones); ASCII
// punctuation, controls and spaces inside a match are passed over and become part of it. Indices
// and lengths are in UTF-16 code units of the text passed in.
class FilterKeyWords {
public:
    using Root = std::shared_ptr<const FilterKeyWordsTrie>;
    // (matched piece, start, length) -> the replacement.
    using ReplaceDelegate = std::function<std::string(const std::string&, int, int)>;

    // Held by Init for the whole of a build, and by nothing else.
    static std::mutex LockObj;

    // The normalised copy (same length).
    static std::u16string Translation(std::u16string_view text);
    static char16_t Translation(char16_t c);
    // ASCII characters that are neither digits nor letters.
    static bool IsSkip(char16_t c) { return c < 128 && !IsWordAscii(c); }

    // The trie of the normalised words; empty words add nothing.
    static Root Init(const std::vector<std::string>& keyWords);
    // start -> length of each match. Without a trie: std::logic_error "未初始化".
    static std::map<int, int> Find(const Root& root, std::string_view text);
    // The distinct matched pieces, in match order; whether there was any.
    static bool Find(const Root& root, std::string_view text, std::vector<std::string>& keyWords);
    // Every UTF-16 unit of every match becomes "*": the same length in UTF-16 units.
    static std::string Replace(const Root& root, std::string_view text);
    static std::string Replace(const Root& root, std::string_view text, const ReplaceDelegate& replaceAction);

    // The traditional-to-simplified table: position i of the first maps to position i of the second.
    static const std::u16string& TraditionalChinese();
    static const std::u16string& SimplifiedChinese();

private:
    static bool IsWordAscii(char16_t c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    // Calls match(start, length) for each match of the normalised units, in order.
    template <typename Match>
    static void Scan(const FilterKeyWordsTrie& root, const char16_t* t, int n, Match&& match);
    static std::map<int, int> Find(const FilterKeyWordsTrie& root, std::u16string_view text);
};

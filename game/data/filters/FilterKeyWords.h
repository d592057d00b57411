#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One node of a keyword trie over UTF-16 code units. A trie is never changed after its build.
class FilterKeyWordsNode {
public:
    // The path from the root to this node spells a whole (normalised) word.
    bool IsEnd = false;

    // The child for a code unit, or null.
    const FilterKeyWordsNode* Child(char16_t c) const {
        if (pages_) return (*pages_->page[c >> 8])[c & 0xFF];
        for (const auto& [unit, node] : children_)
            if (unit == c) return node.get();
        return nullptr;
    }
    bool HasChildren() const { return !children_.empty(); }

private:
    friend class FilterKeyWords;
    FilterKeyWordsNode* Add(char16_t c);
    // Sorted once built; the root also gets a table of every code unit, so the scan for a
    // possible word start costs two loads per character. The table is paged by the high byte and
    // unused pages share one empty page, so it stays a few KB (a flat one is 512 KB and misses
    // the cache on almost every character).
    void Seal(bool root);

    using Page = std::array<const FilterKeyWordsNode*, 256>;
    struct RootTable {
        std::array<const Page*, 256> page;
        std::vector<std::unique_ptr<Page>> used;
    };
    std::vector<std::pair<char16_t, std::unique_ptr<FilterKeyWordsNode>>> children_;
    std::unique_ptr<RootTable> pages_;
};

// Keyword matching for texts players type. Texts are normalised before matching (full-width
// forms to ASCII, A-Z to a-z, traditional Chinese characters to simplified ones); ASCII
// punctuation, controls and spaces inside a match are passed over and become part of it. Indices
// and lengths are in UTF-16 code units of the text passed in.
class FilterKeyWords {
public:
    using Root = std::shared_ptr<const FilterKeyWordsNode>;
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
    static void Scan(const FilterKeyWordsNode& root, const char16_t* t, int n, Match&& match);
    static std::map<int, int> Find(const FilterKeyWordsNode& root, std::u16string_view text);
};

/*
 * Finds and masks keywords in text by walking a trie of normalised words. Init folds the words
 * through a shared mapping table, builds a tree and flattens it into arrays. A search folds the
 * text through the same table, one unit for one unit, so the positions Scan reports also hold for
 * the original text, and Normalised leads from them back to UTF-8 bytes. Init has to run first,
 * since the public searches throw on a null trie.
 */
#include "game/data/filters/FilterKeyWords.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <stdexcept>

#include "engine/base/Text.h"

namespace hanzi {
// Generated at build time from content/resources/Filters/TraditionalToSimplified.txt.
extern const char* const kTraditionalToSimplified;
}  // namespace hanzi

namespace {

struct Tables {
    std::u16string traditional;
    std::u16string simplified;
    // The whole normalisation of every code unit, so Translation is one load per character.
    std::array<char16_t, 0x10000> map{};
};

const Tables& Normalisation() {
    // Built once, on first use, by whichever thread gets there first; only read afterwards.
    static const Tables tables = [] {
        Tables t;
        std::string_view text = hanzi::kTraditionalToSimplified;
        const size_t line = text.find('\n');
        t.traditional = engine::ToUtf16(text.substr(0, line));
        t.simplified =
            engine::ToUtf16(line == std::string_view::npos ? "" : engine::Trim(text.substr(line + 1)));
        // Unequal lengths would pair characters wrongly or read past the end of `simplified`.
        // After a throw the static stays unset, so the next call tries again.
        if (t.traditional.size() != t.simplified.size())
            throw std::logic_error("the traditional-to-simplified table is broken");
        // Identity first, then the exceptions written over it. The counter is a size_t because a
        // char16_t would wrap from 0xFFFF to 0 and never end the loop.
        for (size_t c = 0; c < t.map.size(); ++c) t.map[c] = static_cast<char16_t>(c);
        for (char16_t c = 0xFF01; c <= 0xFF5E; ++c) t.map[c] = static_cast<char16_t>(c - 0xFEE0);
        for (char16_t c = 'A'; c <= 'Z'; ++c) t.map[c] = static_cast<char16_t>(c + 0x20);
        // Has to follow the full-width loop, which maps these capitals only to A-Z. Now 0xFF21
        // gives 0xFF21 - 0xFEE0 + 0x20 = 0x61, "a", in one lookup.
        for (char16_t c = 0xFF21; c <= 0xFF3A; ++c) t.map[c] = static_cast<char16_t>(c - 0xFEE0 + 0x20);
        // One lookup per character, no chains: 疊 gives 叠 though 叠 itself gives 迭.
        for (size_t i = 0; i < t.traditional.size(); ++i) {
            const char16_t from = t.traditional[i];
            if (from > 0x4E00 && from <= 0x9FFE) t.map[from] = t.simplified[i];
        }
        return t;
    }();
    return tables;
}

// A trie node while the words go in.
struct BuildNode {
    bool end = false;
    std::vector<std::pair<char16_t, std::unique_ptr<BuildNode>>> children;

    // Words with a common start share nodes. The returned pointer survives growth of `children`,
    // because the vector holds the nodes through unique_ptr.
    BuildNode* Add(char16_t c) {
        for (auto& [unit, node] : children)
            if (unit == c) return node.get();
        children.emplace_back(c, std::make_unique<BuildNode>());
        return children.back().second.get();
    }
};

// The normalised UTF-16 units of a UTF-8 text, read straight from its bytes, with the byte where
// each unit's character begins. Texts players type fit on the stack; no character takes more
// units than bytes, so the byte count bounds the room needed.
class Normalised {
public:
    // `begin_` needs one slot more than the text has bytes, for the end mark that a match reaching
    // the end of the text looks up. A text of 128 bytes thus keeps its units in `local_` but its
    // offsets on the heap.
    explicit Normalised(std::string_view text)
        : units_(Room(local_, heap_, text.size())), begin_(Room(localBegin_, heapBegin_, text.size() + 1)) {
        const auto& map = Normalisation().map;
        const auto* start = reinterpret_cast<const unsigned char*>(text.data());
        const auto* end = start + text.size();
        const auto* p = start;
        int k = 0;
        while (p < end) {
            const auto* at = p;
            char32_t c = engine::DecodeUtf8(p, end);
            // The decoder gives 0xFFFD for broken input, but a text may also hold that character
            // itself, as EF BF BD, and is then still valid.
            if (c == 0xFFFD && !(p - at == 3 && at[0] == 0xEF && at[1] == 0xBF && at[2] == 0xBD))
                valid_ = false;
            const auto from = static_cast<size_t>(at - start);
            // Becomes a surrogate pair, both units with the same starting byte. U+1F600 leaves
            // 0xF600, which gives 0xD83D here and 0xDE00 through the common lines below.
            if (c >= 0x10000) {
                c -= 0x10000;
                begin_[k] = from;
                units_[k++] = static_cast<char16_t>(0xD800 + (c >> 10));
                c = 0xDC00 + (c & 0x3FF);
            }
            begin_[k] = from;
            units_[k++] = map[c];
        }
        begin_[k] = text.size();
        size_ = k;
    }
    // `units_` and `begin_` may point into the object's own arrays, so a copy would point into its
    // source.
    Normalised(const Normalised&) = delete;
    Normalised& operator=(const Normalised&) = delete;

    const char16_t* units() const { return units_; }
    int size() const { return size_; }
    // The byte where unit i's character begins; size() gives the text's end.
    size_t Begin(int i) const { return begin_[i]; }
    // False when the text is not valid UTF-8.
    bool valid() const { return valid_; }

private:
    static constexpr size_t kLocal = 128;
    template <typename T>
    static T* Room(T* local, std::unique_ptr<T[]>& heap, size_t n) {
        if (n <= kLocal) return local;
        heap = std::make_unique_for_overwrite<T[]>(n);
        return heap.get();
    }
    char16_t local_[kLocal];
    size_t localBegin_[kLocal];
    // Must be declared before `units_` and `begin_`: members are initialised in this order, and
    // Room fills the heap pointers while those two are set.
    std::unique_ptr<char16_t[]> heap_;
    std::unique_ptr<size_t[]> heapBegin_;
    char16_t* units_;
    size_t* begin_;
    int size_ = 0;
    bool valid_ = true;
};

}  // namespace

std::mutex FilterKeyWords::LockObj;

const std::u16string& FilterKeyWords::TraditionalChinese() {
    return Normalisation().traditional;
}
const std::u16string& FilterKeyWords::SimplifiedChinese() {
    return Normalisation().simplified;
}

char16_t FilterKeyWords::Translation(char16_t c) {
    return Normalisation().map[c];
}

std::u16string FilterKeyWords::Translation(std::u16string_view text) {
    const auto& map = Normalisation().map;
    std::u16string out(text);
    for (char16_t& c : out) c = map[c];
    return out;
}

FilterKeyWords::Root FilterKeyWords::Init(const std::vector<std::string>& keyWords) {
    std::lock_guard lock(LockObj);
    // Filled after normalising, so "AB" and "ab" become one word.
    std::set<std::u16string> words;
    for (const std::string& w : keyWords)
        if (!w.empty()) words.insert(Translation(engine::ToUtf16(w)));
    BuildNode root;
    for (const std::u16string& w : words) {
        BuildNode* node = &root;
        for (char16_t c : w) node = node->Add(c);
        node->end = true;
    }
    // Level by level: each node's children go in side by side, and the node learns where.
    auto trie = std::make_shared<FilterKeyWordsTrie>();
    // Pairs of a build node and its index in `nodes_`. For "ab", "ac" and "b" the array becomes
    // root, a, b, b, c: the root has first 1 and count 2, a has first 3 and count 2.
    std::vector<std::pair<BuildNode*, size_t>> queue{{&root, 0}};
    trie->nodes_.emplace_back();  // stands for the root while its children are placed
    trie->units_.push_back(0);
    // The queue and `nodes_` grow inside the loop, so entries are copied or indexed anew; a
    // reference could dangle.
    for (size_t q = 0; q < queue.size(); ++q) {
        auto [node, at] = queue[q];
        std::sort(node->children.begin(), node->children.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        trie->nodes_[at].first = static_cast<std::uint32_t>(trie->nodes_.size());
        trie->nodes_[at].count = static_cast<std::uint32_t>(node->children.size());
        for (auto& [unit, child] : node->children) {
            queue.emplace_back(child.get(), trie->nodes_.size());
            trie->nodes_.push_back({child->end, 0, 0});
            trie->units_.push_back(unit);
        }
    }
    static const FilterKeyWordsTrie::Page kEmpty{};
    std::array<FilterKeyWordsTrie::Page*, 256> own{};
    // Pointers into `nodes_` may be taken only from here on, as a further push_back could move the
    // nodes.
    const FilterKeyWordsTrie::Node& top = trie->nodes_[0];
    for (std::uint32_t i = top.first; i < top.first + top.count; ++i) {
        const FilterKeyWordsTrie::Node& child = trie->nodes_[i];
        // The high byte picks the page and the low byte the slot: 0x8D4C goes to page 0x8D, slot
        // 0x4C.
        FilterKeyWordsTrie::Page*& page = own[trie->units_[i] >> 8];
        if (!page) page = trie->usedPages_.emplace_back(std::make_unique<FilterKeyWordsTrie::Page>()).get();
        (*page)[trie->units_[i] & 0xFF] = &child;
    }
    // No entry stays null, so Child can follow page_ without a test.
    for (size_t hi = 0; hi < own.size(); ++hi) trie->page_[hi] = own[hi] ? own[hi] : &kEmpty;
    return trie;
}

// Tries each possible start and reports a match if the walk stops on a node that ends a word. With
// the word "ab", "a-b" gives match(0, 3) and "aab" gives match(1, 2).
template <typename Match>
void FilterKeyWords::Scan(const FilterKeyWordsTrie& root, const char16_t* t, int n, Match&& match) {
    int i = 0;
    while (i < n) {
        while (IsSkip(t[i]) && i + 1 < n) ++i;
        while (!root.Child(nullptr, t[i]) && i < n - 1) ++i;
        const FilterKeyWordsTrie::Node* node = nullptr;
        int c = 0;
        char16_t ch = t[i];
        while (const FilterKeyWordsTrie::Node* next = root.Child(node, ch)) {
            node = next;
            ++c;
            if (i + c == n) break;
            ch = t[i + c];
            // Skipping stops once a word is complete, so punctuation after it stays outside the
            // match: "ab-" matches 2 units.
            while (IsSkip(ch) && !node->end && i + c + 1 < n) {
                ++c;
                ch = t[i + c];
            }
        }
        // The scan goes on behind a match, so matches do not overlap; after a failed walk it moves
        // one unit, so a word beginning inside that stretch is still tried.
        if (node && node->end) {
            match(i, c);
            i += c;
        } else {
            ++i;
        }
    }
}

std::map<int, int> FilterKeyWords::Find(const FilterKeyWordsTrie& root, std::u16string_view text) {
    std::map<int, int> matches;
    const std::u16string t = Translation(text);
    Scan(root, t.data(), static_cast<int>(t.size()), [&](int start, int length) { matches[start] = length; });
    return matches;
}

std::map<int, int> FilterKeyWords::Find(const Root& root, std::string_view text) {
    // Only a null root is an error; the trie Init returns for an empty list is not null and
    // matches nothing.
    if (!root) throw std::logic_error("未初始化");
    std::map<int, int> matches;
    const Normalised t(text);
    Scan(*root, t.units(), t.size(), [&](int start, int length) { matches[start] = length; });
    return matches;
}

bool FilterKeyWords::Find(const Root& root, std::string_view text, std::vector<std::string>& keyWords) {
    if (!root) throw std::logic_error("未初始化");
    keyWords.clear();
    const Normalised t(text);
    Scan(*root, t.units(), t.size(), [&](int start, int length) {
        // Cut from the original text, so "AB" and "ab" are listed as two pieces although they
        // match the same word.
        const std::string_view bytes = text.substr(t.Begin(start), t.Begin(start + length) - t.Begin(start));
        std::string piece = t.valid() ? std::string(bytes) : engine::ToUtf8(engine::ToUtf16(bytes));
        if (std::find(keyWords.begin(), keyWords.end(), piece) == keyWords.end())
            keyWords.push_back(std::move(piece));
    });
    return !keyWords.empty();
}

std::string FilterKeyWords::Replace(const Root& root, std::string_view text) {
    if (!root) throw std::logic_error("未初始化");
    const Normalised t(text);
    std::string out;
    if (!t.valid()) {
        // Broken UTF-8 comes back repaired when anything was masked, as whole texts are converted.
        std::u16string u = engine::ToUtf16(text);
        bool any = false;
        Scan(*root, t.units(), t.size(), [&](int start, int length) {
            any = true;
            std::fill_n(u.begin() + start, length, u'*');
        });
        return any ? engine::ToUtf8(u) : std::string(text);
    }
    // The byte up to which the text is dealt with. For the word "ab" in "x a-b" the match is (2,
    // 3): "x " is copied, "***" is added and `copied` becomes 5.
    size_t copied = 0;
    Scan(*root, t.units(), t.size(), [&](int start, int length) {
        if (out.empty()) out.reserve(text.size());
        const size_t from = t.Begin(start);
        out.append(text.substr(copied, from - copied));
        out.append(static_cast<size_t>(length), '*');
        copied = t.Begin(start + length);
    });
    // Each match adds at least one star, so an empty `out` means there was none.
    if (out.empty()) return std::string(text);
    out.append(text.substr(copied));
    return out;
}
std::string FilterKeyWords::Replace(const Root& root, std::string_view text,
                                    const ReplaceDelegate& replaceAction) {
    if (!root) throw std::logic_error("未初始化");
    const std::u16string u = engine::ToUtf16(text);
    std::u16string out;
    size_t copied = 0;
    // All matches are found before anything is replaced, so replacement text is not searched and
    // `start` refers to the original text. They come in ascending order without overlap, so `s` is
    // never below `copied`.
    for (const auto& [start, length] : Find(*root, u)) {
        const auto s = static_cast<size_t>(start), len = static_cast<size_t>(length);
        out.append(u, copied, s - copied);
        const std::string piece = engine::ToUtf8(std::u16string_view(u).substr(s, len));
        // With an empty delegate the piece goes back unchanged.
        out += engine::ToUtf16(replaceAction ? replaceAction(piece, start, length) : piece);
        copied = s + len;
    }
    out.append(u, copied);
    return engine::ToUtf8(out);
}

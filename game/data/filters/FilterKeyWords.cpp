#include "game/data/filters/FilterKeyWords.h"

#include <algorithm>
#include <array>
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
        if (t.traditional.size() != t.simplified.size())
            throw std::logic_error("the traditional-to-simplified table is broken");
        for (size_t c = 0; c < t.map.size(); ++c) t.map[c] = static_cast<char16_t>(c);
        for (char16_t c = 0xFF01; c <= 0xFF5E; ++c) t.map[c] = static_cast<char16_t>(c - 0xFEE0);
        for (char16_t c = 'A'; c <= 'Z'; ++c) t.map[c] = static_cast<char16_t>(c + 0x20);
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

}  // namespace

std::mutex FilterKeyWords::LockObj;

FilterKeyWordsNode* FilterKeyWordsNode::Add(char16_t c) {
    for (auto& [unit, node] : children_)
        if (unit == c) return node.get();
    children_.emplace_back(c, std::make_unique<FilterKeyWordsNode>());
    return children_.back().second.get();
}

void FilterKeyWordsNode::Seal(bool root) {
    std::sort(children_.begin(), children_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    if (root) {
        dense_ = std::make_unique<const FilterKeyWordsNode*[]>(0x10000);
        auto* table = const_cast<const FilterKeyWordsNode**>(dense_.get());
        for (const auto& [unit, node] : children_) table[unit] = node.get();
    }
    for (auto& entry : children_) entry.second->Seal(false);
}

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
    std::set<std::u16string> words;
    for (const std::string& w : keyWords)
        if (!w.empty()) words.insert(Translation(engine::ToUtf16(w)));
    auto root = std::make_shared<FilterKeyWordsNode>();
    for (const std::u16string& w : words) {
        FilterKeyWordsNode* node = root.get();
        for (char16_t c : w) node = node->Add(c);
        node->IsEnd = true;
    }
    root->IsEnd = false;
    root->Seal(true);
    return root;
}

std::map<int, int> FilterKeyWords::Find(const FilterKeyWordsNode& root, std::u16string_view text) {
    std::map<int, int> matches;
    const std::u16string t = Translation(text);
    const int n = static_cast<int>(t.size());
    int i = 0;
    while (i < n) {
        while (IsSkip(t[i]) && i + 1 < n) ++i;
        while (!root.Child(t[i]) && i < n - 1) ++i;
        const FilterKeyWordsNode* node = &root;
        int c = 0;
        char16_t ch = t[i];
        while (const FilterKeyWordsNode* next = node->Child(ch)) {
            node = next;
            ++c;
            if (i + c == n) break;
            ch = t[i + c];
            while (IsSkip(ch) && !node->IsEnd && i + c + 1 < n) {
                ++c;
                ch = t[i + c];
            }
        }
        if (node->IsEnd) {
            matches[i] = c;
            i += c;
        } else {
            ++i;
        }
    }
    return matches;
}

std::map<int, int> FilterKeyWords::Find(const Root& root, std::string_view text) {
    if (!root) throw std::logic_error("未初始化");
    return Find(*root, engine::ToUtf16(text));
}

bool FilterKeyWords::Find(const Root& root, std::string_view text, std::vector<std::string>& keyWords) {
    if (!root) throw std::logic_error("未初始化");
    const std::u16string u = engine::ToUtf16(text);
    keyWords.clear();
    for (const auto& [start, length] : Find(*root, u)) {
        std::string piece = engine::ToUtf8(std::u16string_view(u).substr(start, length));
        if (std::find(keyWords.begin(), keyWords.end(), piece) == keyWords.end())
            keyWords.push_back(std::move(piece));
    }
    return !keyWords.empty();
}

std::string FilterKeyWords::Replace(const Root& root, std::string_view text) {
    if (!root) throw std::logic_error("未初始化");
    std::u16string u = engine::ToUtf16(text);
    const auto matches = Find(*root, u);
    if (matches.empty()) return std::string(text);
    for (const auto& [start, length] : matches) std::fill_n(u.begin() + start, length, u'*');
    return engine::ToUtf8(u);
}

std::string FilterKeyWords::Replace(const Root& root, std::string_view text,
                                    const ReplaceDelegate& replaceAction) {
    if (!root) throw std::logic_error("未初始化");
    const std::u16string u = engine::ToUtf16(text);
    std::u16string out;
    size_t copied = 0;
    for (const auto& [start, length] : Find(*root, u)) {
        const auto s = static_cast<size_t>(start), len = static_cast<size_t>(length);
        out.append(u, copied, s - copied);
        const std::string piece = engine::ToUtf8(std::u16string_view(u).substr(s, len));
        out += engine::ToUtf16(replaceAction ? replaceAction(piece, start, length) : piece);
        copied = s + len;
    }
    out.append(u, copied);
    return engine::ToUtf8(out);
}

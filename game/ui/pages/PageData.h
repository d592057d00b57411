#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/core/base/Errors.h"
#include "game/core/base/Json.h"

// The option bag a page is shown or hidden with. Values under the UI option keys are kept as
// floats whatever number kind the caller gave, so the pages read them one way. A null value counts
// as absent. Patchable.
class PageData {
public:
    SKIRMISH_PATCHABLE_CLASS(PageData);

    using Callback = std::function<void()>;
    // Records (teams, profiles...) travel as JSON; a scene object handed over (an object a page
    // moves) as its transform's handle.
    using Value =
        std::variant<std::monostate, bool, int, float, double, std::string, engine::Vector2, engine::Vector3,
                     engine::Color, Callback, Json, engine::Ref<engine::Transform>>;

    static const std::vector<std::string>& uiKeys();
    static const std::vector<std::string>& oneShotKeys();
    static const std::vector<std::string>& UnDebugKey();
    static constexpr const char* SubPageKey = "SubPage";

    PageData() = default;
    explicit PageData(int /*capacity*/) {}
    // A bag of a JSON object's entries (numbers, flags, texts; other values as records).
    static PageData FromJson(const Json& object);

    // Null when absent.
    const Value& GetValue(const std::string& key) const;
    const Value& operator[](const std::string& key) const { return GetValue(key); }
    void Add(const std::string& key, Value value);
    void Set(const std::string& key, Value value) { Add(key, std::move(value)); }

    bool ContainsKey(const std::string& key) const;
    std::vector<std::string> Keys() const;
    int Count() const { return static_cast<int>(hash.size()); }
    void Remove(const std::string& key) { hash.erase(key); }
    void Clear() { hash.clear(); }

    PageData& StripKeysWithNullValues();
    // The keys of `addHash` that are no UI option, overwriting.
    PageData& MergeStringKeysWithExclude(const PageData* addHash);
    PageData& StripOneShotKeys();

    // The value as a T; InvalidCastError when it holds another kind (absent included).
    template <typename T>
    const T& Get(const std::string& key) const;
    // `fallback` when absent; InvalidCastError when it holds another kind.
    template <typename T>
    T GetOr(const std::string& key, T fallback) const;
    template <typename T>
    bool Is(const std::string& key) const {
        return std::holds_alternative<T>(GetValue(key));
    }
    // A number (or a text of one) as a whole number, halves to even; InvalidCastError otherwise.
    int GetInt(const std::string& key) const;
    // Tolerant: a float unchanged, other values through their text, 0 with a warning.
    float GetFloat(const std::string& key) const;

    // Alternating key, value; an odd count logs an error and gives null (the caller then passes no bag).
    template <typename... A>
    static std::shared_ptr<PageData> Hash(A&&... args);
    static std::shared_ptr<PageData> Hash(std::vector<std::pair<std::string, Value>> pairs, bool odd = false);

    static std::string SubInnerPageKey(const std::string& subPage) { return subPage + "-SubInnerPage"; }
    // "[PageData]k=v, ..." with each value as JSON text; the UnDebugKey entries left out.
    std::string ToString() const;
    // A value's JSON form (callbacks as null).
    static Json ToJson(const Value& v);
    static const char* KindName(const Value& v);

    std::map<std::string, Value> hash;

private:
    template <typename T>
    static const char* KindOf();
    [[noreturn]] void CastFailure(const std::string& key, const char* wanted) const;
};

// Shared: a page keeps its caller's bag as its current data.
using PageDataPtr = std::shared_ptr<PageData>;

template <typename T>
const char* PageData::KindOf() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else if constexpr (std::is_same_v<T, engine::Vector2>)
        return "Vector2";
    else if constexpr (std::is_same_v<T, engine::Vector3>)
        return "Vector3";
    else if constexpr (std::is_same_v<T, engine::Color>)
        return "Color";
    else if constexpr (std::is_same_v<T, Callback>)
        return "callback";
    else if constexpr (std::is_same_v<T, engine::Ref<engine::Transform>>)
        return "Transform";
    else
        return "record";
}

template <typename T>
const T& PageData::Get(const std::string& key) const {
    const Value& v = GetValue(key);
    if (const T* t = std::get_if<T>(&v)) return *t;
    CastFailure(key, KindOf<T>());
}

template <typename T>
T PageData::GetOr(const std::string& key, T fallback) const {
    if (!ContainsKey(key)) return fallback;
    return Get<T>(key);
}

namespace detail {
inline PageData::Value PageValueOf(const char* s) {
    return std::string(s ? s : "");
}
template <typename T>
PageData::Value PageValueOf(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, std::nullptr_t>)
        return std::monostate{};
    else if constexpr (std::is_convertible_v<D, engine::Transform*>)  // not as a bool
        return engine::Ref<engine::Transform>(v);
    else if constexpr (std::is_same_v<D, long> || std::is_same_v<D, long long> || std::is_same_v<D, unsigned>)
        return static_cast<int>(v);
    else
        return PageData::Value(std::forward<T>(v));
}
template <typename T>
std::string PageKeyOf(T&& k) {
    using D = std::decay_t<T>;
    if constexpr (std::is_convertible_v<D, std::string>)
        return std::string(k);
    else
        return JsonText(PageData::ToJson(PageValueOf(std::forward<T>(k))));
}
template <typename K, typename V, typename... Rest>
void PagePairs(std::vector<std::pair<std::string, PageData::Value>>& out, K&& k, V&& v, Rest&&... rest) {
    out.emplace_back(PageKeyOf(std::forward<K>(k)), PageValueOf(std::forward<V>(v)));
    if constexpr (sizeof...(Rest) >= 2) PagePairs(out, std::forward<Rest>(rest)...);
}
}  // namespace detail

template <typename... A>
std::shared_ptr<PageData> PageData::Hash(A&&... args) {
    std::vector<std::pair<std::string, Value>> pairs;
    if constexpr (sizeof...(A) % 2 == 0 && sizeof...(A) > 0)
        detail::PagePairs(pairs, std::forward<A>(args)...);
    return Hash(std::move(pairs), sizeof...(A) % 2 != 0);
}

#pragma once
#include <nlohmann/ordered_map.hpp>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/script/Patch.h"
#include "game/core/base/Errors.h"
#include "game/core/base/Json.h"
#include "game/core/json/EnumMembers.h"

namespace KV {

// Containers the typed readers fill. A map keeps the order of the source object; a map value that
// is itself a container is optional, because a nested value of the wrong shape reads as absent.
template <typename V>
using List = std::vector<V>;
template <typename V>
struct Array : std::vector<V> {
    using std::vector<V>::vector;
};
template <typename V>
using Dict = nlohmann::ordered_map<std::string, V>;

namespace detail {
template <typename T>
struct IsList : std::false_type {};
template <typename V, typename A>
struct IsList<std::vector<V, A>> : std::true_type {};
template <typename T>
struct IsDict : std::false_type {};
template <typename K, typename V, typename L, typename A>
struct IsDict<nlohmann::ordered_map<K, V, L, A>> : std::true_type {};
template <typename T>
struct IsArray : std::false_type {};
template <typename V>
struct IsArray<Array<V>> : std::true_type {};

template <typename V>
inline constexpr bool kElement = std::is_same_v<V, std::string> || std::is_same_v<V, int> ||
                                 std::is_same_v<V, float> || std::is_same_v<V, bool>;
template <typename T>
struct ListTarget : std::false_type {};
template <typename V>
struct ListTarget<std::vector<V>> : std::bool_constant<kElement<V>> {};
template <typename T>
struct ArrayTarget : std::false_type {};
template <typename V>
struct ArrayTarget<Array<V>> : std::bool_constant<kElement<V>> {};

// The thirteen map targets: text keys to a scalar, to a map of scalars (or of lists of text), or to
// a list of scalars.
template <typename T, typename = void>
struct DictTarget : std::false_type {};
template <typename V>
struct DictTarget<Dict<V>, std::enable_if_t<kElement<V>>> : std::true_type {};
template <typename V>
struct DictTarget<Dict<std::optional<Dict<V>>>, std::enable_if_t<kElement<V>>> : std::true_type {};
template <>
struct DictTarget<Dict<std::optional<Dict<std::optional<List<std::string>>>>>> : std::true_type {};
template <typename V>
struct DictTarget<Dict<std::optional<List<V>>>, std::enable_if_t<kElement<V>>> : std::true_type {};

template <typename T>
struct IsOptional : std::false_type {};
template <typename V>
struct IsOptional<std::optional<V>> : std::true_type {};

// Targets whose values scripts hand back directly; the others come back as Json.
template <typename T>
inline constexpr bool kScriptTarget =
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, int> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, bool> || std::is_same_v<T, engine::Vector3> ||
    std::is_same_v<T, engine::Quaternion> || std::is_enum_v<T>;

// The target as a reader's patch is told it: "int", "List<int>", "Dict<List<string>>" (map keys are
// always text), "enum", or "unsupported".
template <typename T>
std::string TargetName() {
    if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, engine::Vector3>)
        return "Vector3";
    else if constexpr (std::is_same_v<T, engine::Quaternion>)
        return "Quaternion";
    else if constexpr (std::is_enum_v<T>)
        return "enum";
    else if constexpr (IsOptional<T>::value)
        return TargetName<typename T::value_type>();
    else if constexpr (IsList<T>::value)
        return "List<" + TargetName<typename T::value_type>() + ">";
    else if constexpr (IsArray<T>::value)
        return "Array<" + TargetName<typename T::value_type>() + ">";
    else if constexpr (IsDict<T>::value)
        return "Dict<" + TargetName<typename T::mapped_type>() + ">";
    else
        return "unsupported";
}

// A list being sorted, as a patch of a sort sees it: Count(), After(i, j) (the sort's predicate on
// items i and j) and Swap(i, j), indices from 0. It lives only as long as the patch call.
class SortList {
public:
    std::function<int()> count;
    std::function<bool(int, int)> after;
    std::function<void(int, int)> swap;
    SortList* Self() { return this; }
};
// Its proxy (KVUtils.cpp).
engine::ScriptObject SkirmishScriptObject(SortList* list);

template <typename L, typename After>
SortList MakeSortList(L& list, After& after) {
    SortList s;
    s.count = [&list] { return static_cast<int>(list.size()); };
    s.after = [&list, &after](int i, int j) { return static_cast<bool>(after(list[i], list[j])); };
    s.swap = [&list](int i, int j) {
        typename L::value_type tmp = list[i];
        list[i] = list[j];
        list[j] = tmp;
    };
    return s;
}
}  // namespace detail

// Turns parsed JSON into values of a requested type. A null node reads as absent; a value that
// cannot be converted throws FormatError, OverflowError, InvalidCastError or ArgumentError; an
// unsupported target or a container node of the wrong shape reads as absent.
//
// Every operation is patchable (as "KV.Utils"). A reader's patch gets the node and the target's name
// (detail::TargetName) and returns the value; for a container target it returns a Json value of
// the container's shape, which the reader then reads as it would read the node (a value of
// another shape reads as absent). A sort's or Swap's patch gets a detail::SortList and the other
// arguments and reorders the list through it (Swap's list has no order: its After is false).
class Utils {
    SKIRMISH_PATCHABLE_CLASS_NAMED(Utils, "KV.Utils");

public:
    // Targets: float, double, int, std::string, bool, engine::Vector3, engine::Quaternion, an
    // enumeration with EnumMembers, List<V> and Array<V> of text/int/float/bool, and the Dict
    // shapes above.
    template <typename T>
    static std::optional<T> ReadType(const Json& node);
    template <typename T>
    static std::optional<T> ReadListType(const Json& list);
    template <typename T>
    static std::optional<T> ReadDictType(const Json& object);
    template <typename T>
    static std::optional<T> ReadArrayType(const std::vector<Json>& items);

    // "x<TAB>y<TAB>z": exactly three pieces, else the zero vector; a piece that is not a number
    // throws FormatError.
    static engine::Vector3 ParseVector3(std::string_view text);
    // Four TAB-separated pieces, else the identity.
    static engine::Quaternion ParseQuaternion(std::string_view text);
    static std::string Vector3ToString(engine::Vector3 v);
    static std::string QuaternionToString(engine::Quaternion q);

    // In-place sorts; after(a, b) is true when a belongs after b.
    template <typename L, typename After>
    static void BubbleSort(L& list, After after);
    // Not stable. A non-strict predicate cannot run the scans out of the range.
    template <typename L, typename After>
    static void QuikSort(L& list, After after);
    template <typename L, typename After>
    static void QuikSortMethod(L& list, int left, int right, After after);
    template <typename L>
    static void Swap(L& list, int i, int j);

    // The scalar rules shared by every reader (null inside a container reads as 0 or false).
    static int ToInt(const Json& node);
    static float ToFloat(const Json& node);
    static double ToDouble(const Json& node);
    static bool ToBool(const Json& node);
    // A text unchanged, an integer in decimal, a double with up to 15 digits, "True"/"False".
    static std::string TextOf(const Json& node);

private:
    // Names of an enumeration's members; comma-separated names give the union, a number the member
    // of that value.
    template <typename E>
    static E ReadEnum(const std::string& text);
    static std::string TrimBlanks(std::string_view s);
    static bool ParseEnumNumber(const std::string& text, long long& value);
    // The predicate a Swap patch's list carries: Swap has none.
    static inline auto NoOrder = [](const auto&, const auto&) { return false; };
};

template <typename T>
std::optional<T> Utils::ReadType(const Json& node) {
    if constexpr (detail::kScriptTarget<T>)
        SKIRMISH_PATCHABLE_STATIC_R(Utils, ReadType, std::optional<T>, node, detail::TargetName<T>());
    else
        SKIRMISH_PATCHABLE_STATIC_JSON(
            Utils, ReadType, [](const Json& v) { return ReadType<T>(v); }, node, detail::TargetName<T>());
    if (node.is_null()) return std::nullopt;
    if constexpr (std::is_same_v<T, float>) {
        return ToFloat(node);
    } else if constexpr (std::is_same_v<T, double>) {
        return ToDouble(node);
    } else if constexpr (std::is_same_v<T, int>) {
        return ToInt(node);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return TextOf(node);
    } else if constexpr (std::is_same_v<T, bool>) {
        return ToBool(node);
    } else if constexpr (std::is_same_v<T, engine::Vector3>) {
        return ParseVector3(TextOf(node));
    } else if constexpr (std::is_same_v<T, engine::Quaternion>) {
        return ParseQuaternion(TextOf(node));
    } else if constexpr (std::is_enum_v<T>) {
        return ReadEnum<T>(TextOf(node));
    } else if constexpr (detail::IsList<T>::value || detail::IsDict<T>::value) {
        // The node's shape picks the reader, not the target.
        if (node.is_array()) return ReadListType<T>(node);
        if (node.is_object()) return ReadDictType<T>(node);
        return std::nullopt;
    } else if constexpr (detail::IsArray<T>::value) {
        if (!node.is_array())
            throw InvalidCastError("cannot read a " + std::string(node.type_name()) + " value as an array");
        return ReadArrayType<T>(std::vector<Json>(node.begin(), node.end()));
    } else {
        return std::nullopt;
    }
}

template <typename T>
std::optional<T> Utils::ReadListType(const Json& list) {
    SKIRMISH_PATCHABLE_STATIC_JSON(
        Utils, ReadListType,
        [](const Json& v) { return v.is_array() ? ReadListType<T>(v) : std::optional<T>(); }, list,
        detail::TargetName<T>());
    if constexpr (detail::ListTarget<T>::value) {
        using V = typename T::value_type;
        T out;
        for (const Json& item : list) {
            if constexpr (std::is_same_v<V, std::string>)
                out.push_back(TextOf(item));
            else if constexpr (std::is_same_v<V, int>)
                out.push_back(ToInt(item));
            else if constexpr (std::is_same_v<V, float>)
                out.push_back(ToFloat(item));
            else
                out.push_back(ToBool(item));
        }
        return out;
    } else {
        (void)list;
        return std::nullopt;
    }
}

template <typename T>
std::optional<T> Utils::ReadArrayType(const std::vector<Json>& items) {
    SKIRMISH_PATCHABLE_STATIC_JSON(
        Utils, ReadArrayType,
        [](const Json& v) {
            return v.is_array() ? ReadArrayType<T>(std::vector<Json>(v.begin(), v.end()))
                                : std::optional<T>();
        },
        Json(items), detail::TargetName<T>());
    if constexpr (detail::ArrayTarget<T>::value) {
        using V = typename T::value_type;
        T out(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            if constexpr (std::is_same_v<V, std::string>)
                out[i] = TextOf(items[i]);
            else if constexpr (std::is_same_v<V, int>)
                out[i] = ToInt(items[i]);
            else if constexpr (std::is_same_v<V, float>)
                out[i] = ToFloat(items[i]);
            else
                out[i] = ToBool(items[i]);
        }
        return out;
    } else {
        (void)items;
        return std::nullopt;
    }
}

template <typename T>
std::optional<T> Utils::ReadDictType(const Json& object) {
    SKIRMISH_PATCHABLE_STATIC_JSON(
        Utils, ReadDictType,
        [](const Json& v) { return v.is_object() ? ReadDictType<T>(v) : std::optional<T>(); }, object,
        detail::TargetName<T>());
    if constexpr (detail::DictTarget<T>::value) {
        using V = typename T::mapped_type;
        T out;
        for (const auto& [key, value] : object.items()) {
            if constexpr (std::is_same_v<V, std::string>)
                out.emplace(key, TextOf(value));
            else if constexpr (std::is_same_v<V, int>)
                out.emplace(key, ToInt(value));
            else if constexpr (std::is_same_v<V, float>)
                out.emplace(key, ToFloat(value));
            else if constexpr (std::is_same_v<V, bool>)
                out.emplace(key, ToBool(value));
            else
                out.emplace(key, ReadType<typename V::value_type>(value));
        }
        return out;
    } else {
        (void)object;
        return std::nullopt;
    }
}

template <typename E>
E Utils::ReadEnum(const std::string& text) {
    using U = std::underlying_type_t<E>;
    std::string s = TrimBlanks(text);
    if (s.empty()) throw ArgumentError("an empty text names no member of an enumeration");
    if ((s[0] >= '0' && s[0] <= '9') || s[0] == '-' || s[0] == '+') {
        long long n = 0;
        if (!ParseEnumNumber(s, n)) throw FormatError("\"" + s + "\" is not a member number");
        if (n < static_cast<long long>(std::numeric_limits<U>::min()) ||
            (n > 0 && static_cast<unsigned long long>(n) >
                          static_cast<unsigned long long>(std::numeric_limits<U>::max())))
            throw OverflowError("\"" + s + "\" is outside the range of the enumeration");
        return static_cast<E>(static_cast<U>(n));
    }
    U bits = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = s.find(',', start);
        std::string name =
            TrimBlanks(std::string_view(s).substr(start, comma == std::string::npos ? comma : comma - start));
        bool found = false;
        for (const auto& [memberName, value] : EnumMembers<E>::members) {
            if (memberName == name) {
                bits = static_cast<U>(bits | static_cast<U>(value));
                found = true;
                break;
            }
        }
        if (!found) throw ArgumentError("Requested value '" + name + "' was not found.");
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return static_cast<E>(bits);
}

template <typename L, typename After>
void Utils::BubbleSort(L& list, After after) {
    SKIRMISH_PATCHABLE_STATIC_R(Utils, BubbleSort, void, detail::MakeSortList(list, after).Self());
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < static_cast<int>(list.size()); ++i) {
            if (after(list[i], list[i + 1])) {
                Swap(list, i, i + 1);
                swapped = true;
            }
        }
    }
}

template <typename L, typename After>
void Utils::QuikSort(L& list, After after) {
    SKIRMISH_PATCHABLE_STATIC_R(Utils, QuikSort, void, detail::MakeSortList(list, after).Self());
    QuikSortMethod(list, 0, static_cast<int>(list.size()) - 1, after);
}

template <typename L, typename After>
void Utils::QuikSortMethod(L& list, int left, int right, After after) {
    SKIRMISH_PATCHABLE_STATIC_R(Utils, QuikSortMethod, void, detail::MakeSortList(list, after).Self(), left,
                                right);
    if (left >= right) return;
    typename L::value_type pivot = list[(left + right) / 2];
    int i = left - 1, j = right + 1;
    while (true) {
        // The bounds only matter for a predicate that says an item belongs after itself.
        do ++i;
        while (i < right && after(pivot, list[i]));
        do --j;
        while (j > left && after(list[j], pivot));
        if (i >= j) break;
        Swap(list, i, j);
    }
    QuikSortMethod(list, left, i - 1, after);
    QuikSortMethod(list, j + 1, right, after);
}

template <typename L>
void Utils::Swap(L& list, int i, int j) {
    SKIRMISH_PATCHABLE_STATIC_R(Utils, Swap, void, detail::MakeSortList(list, NoOrder).Self(), i, j);
    typename L::value_type tmp = list[i];
    list[i] = list[j];
    list[j] = tmp;
}

}  // namespace KV

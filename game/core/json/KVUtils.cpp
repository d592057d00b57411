/*
 * Converts single JSON values to numbers, booleans, vectors and text, and exposes a list being
 * sorted to Lua patches. The numeric conversions share one path: the node's JSON type selects the
 * rule, text goes through NumberParse, and a failed parse becomes an exception that quotes the
 * text. The templated readers in the header call these conversions for their scalars and elements,
 * so a change here reaches lists, maps and enumerations too. The public conversions start with
 * their patch hook, ahead of the built-in work.
 */
#include "game/core/json/KVUtils.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/script/LuaHost.h"
#include "game/core/base/NumberParse.h"
#include "game/core/json/TextForm.h"

namespace KV {

// The readers and sorts are templates in the header: their slots are named here so scripts can
// patch them before any of them is instantiated.
SKIRMISH_PATCHABLE_SLOT(Utils, ReadType);
SKIRMISH_PATCHABLE_SLOT(Utils, ReadListType);
SKIRMISH_PATCHABLE_SLOT(Utils, ReadDictType);
SKIRMISH_PATCHABLE_SLOT(Utils, ReadArrayType);
SKIRMISH_PATCHABLE_SLOT(Utils, BubbleSort);
SKIRMISH_PATCHABLE_SLOT(Utils, QuikSort);
SKIRMISH_PATCHABLE_SLOT(Utils, QuikSortMethod);
SKIRMISH_PATCHABLE_SLOT(Utils, Swap);

namespace detail {
namespace {

// One constant serves both the registration and the proxy, because the two must agree on the class
// name.
constexpr const char* kSortListClass = "KV.SortList";

// Fetches argument n, counted from 0 here but from 1 in the error text, and accepts it only as an
// index into the list.
int IndexArg(const Json& args, std::size_t n, const SortList& list) {
    if (args.size() <= n || !args[n].is_number_integer())
        throw engine::ScriptError("argument " + std::to_string(n + 1) + " must be an integer index");
    // The value stays 64 bits wide until the range check has passed. Narrowed first, 4294967296
    // could turn into 0 and be taken for a valid index.
    auto i = args[n].get<std::int64_t>();
    if (i < 0 || i >= list.count())
        throw engine::ScriptError("index " + std::to_string(i) + " is outside 0.." +
                                  std::to_string(list.count() - 1));
    return static_cast<int>(i);
}

// The cast is unchecked: p has to be the SortList pointer that was given to
// ScriptObject::Borrowed.
SortList& ListOf(void* p) {
    return *static_cast<SortList*>(p);
}

engine::ScriptClass SortListClass() {
    engine::ScriptClass c;
    c.name = kSortListClass;
    c.methods = {
        {"Count", [](void* p, const Json&) { return Json(ListOf(p).count()); }},
        {"After",
         [](void* p, const Json& args) {
             SortList& l = ListOf(p);
             return Json(l.after(IndexArg(args, 0, l), IndexArg(args, 1, l)));
         }},
        {"Swap",
         [](void* p, const Json& args) {
             SortList& l = ListOf(p);
             l.swap(IndexArg(args, 0, l), IndexArg(args, 1, l));
             return Json();
         }},
    };
    return c;
}

}  // namespace

// A null list gives an empty script object. Registration is attempted on every call, so the class
// is present whichever sort or swap is patched first.
engine::ScriptObject SkirmishScriptObject(SortList* list) {
    if (!list) return {};
    try {
        engine::LuaHost::Instance().RegisterClass(SortListClass());
    } catch (const std::logic_error&) {
        // This interpreter has it already.
    }
    // The proxy borrows the list and does not own it, so the SortList must outlive every use of
    // the object.
    return engine::ScriptObject::Borrowed(kSortListClass, list);
}

}  // namespace detail

namespace {

// Being noreturn, it lets the switches in ReadNumber and ToBool end in a default case that returns
// nothing.
[[noreturn]] void ThrowCast(const Json& node, const char* target) {
    throw InvalidCastError("cannot read a " + std::string(node.type_name()) + " value as " + target);
}

template <typename T>
T Parsed(const NumberParse::Result<T>& r, const std::string& text, const char* target) {
    // Overflow is tested before the general failure so that a number that is too large raises
    // OverflowError, not FormatError.
    if (r.status == NumberParse::Status::Overflow)
        throw OverflowError("\"" + text + "\" is outside the range of " + target);
    if (!r.ok()) throw FormatError("\"" + text + "\" is not " + target);
    return r.value;
}

// Nearest integer, a half to the even neighbour; outside the 32-bit range an overflow.
int RoundToInt32(double d) {
    // NaN fails both tests.
    if (!(d < 2147483647.5 && d >= -2147483648.5))
        throw OverflowError("\"" + TextForm::G15(d) + "\" is outside the range of an int");
    // floor also works downwards for negatives, so diff is never negative. 2.5 has lo 2, which is
    // even, and gives 2; 3.5 has lo 3 and gives 4; -2.5 has lo -3, where fmod yields -1, and gives
    // -2.
    double lo = std::floor(d), diff = d - lo;
    double r = diff < 0.5 ? lo : diff > 0.5 ? lo + 1 : (std::fmod(lo, 2.0) == 0 ? lo : lo + 1);
    return static_cast<int>(r);
}

// Only an int target is range checked. A large integer read as float or double may lose its low
// digits.
template <typename T, typename I>
T FromInteger(I v) {
    if constexpr (std::is_same_v<T, int>) {
        // The cmp functions compare by value across signedness. With a plain <, an unsigned 5
        // would count as below the int minimum, since that minimum would be converted to a huge
        // unsigned number.
        if (std::cmp_less(v, std::numeric_limits<int>::min()) ||
            std::cmp_greater(v, std::numeric_limits<int>::max()))
            throw OverflowError(std::to_string(v) + " is outside the range of an int");
    }
    return static_cast<T>(v);
}

// One reading for the three number types: null is 0, a bool 0 or 1, a number converted by the
// target's rules (an int rounds halves to even and refuses what it cannot hold), a text parsed.
template <typename T>
T ReadNumber(const Json& node, const char* target) {
    switch (node.type()) {
        case Json::value_t::null:
            return T{0};
        case Json::value_t::boolean:
            return node.get<bool>() ? T{1} : T{0};
        case Json::value_t::number_integer:
            return FromInteger<T>(node.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return FromInteger<T>(node.get<std::uint64_t>());
        case Json::value_t::number_float:
            if constexpr (std::is_same_v<T, int>)
                return RoundToInt32(node.get<double>());
            else
                return static_cast<T>(node.get<double>());
        case Json::value_t::string: {
            const auto& s = node.get_ref<const std::string&>();
            if constexpr (std::is_same_v<T, int>)
                return Parsed(NumberParse::Int32(s), s, target);
            else if constexpr (std::is_same_v<T, double>)
                return Parsed(NumberParse::Double(s), s, target);
            else
                return Parsed(NumberParse::Float(s), s, target);
        }
        // Arrays and objects end up here, as they have no numeric reading.
        default:
            ThrowCast(node, target);
    }
}

}  // namespace

int Utils::ToInt(const Json& node) {
    SKIRMISH_PATCHABLE_STATIC(Utils, ToInt, node);
    return ReadNumber<int>(node, "an int");
}

double Utils::ToDouble(const Json& node) {
    SKIRMISH_PATCHABLE_STATIC(Utils, ToDouble, node);
    return ReadNumber<double>(node, "a number");
}

float Utils::ToFloat(const Json& node) {
    SKIRMISH_PATCHABLE_STATIC(Utils, ToFloat, node);
    return ReadNumber<float>(node, "a number");
}

// Any non-zero number is true, but text must spell true or false, in any letter case and with
// blanks around it allowed. The text "1" therefore throws, although the number 1 reads as true.
bool Utils::ToBool(const Json& node) {
    SKIRMISH_PATCHABLE_STATIC(Utils, ToBool, node);
    switch (node.type()) {
        case Json::value_t::null:
            return false;
        case Json::value_t::boolean:
            return node.get<bool>();
        case Json::value_t::number_integer:
            return node.get<std::int64_t>() != 0;
        case Json::value_t::number_unsigned:
            return node.get<std::uint64_t>() != 0;
        case Json::value_t::number_float:
            return node.get<double>() != 0.0;
        case Json::value_t::string: {
            std::string s = TrimBlanks(node.get_ref<const std::string&>());
            for (char& c : s)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (s == "true") return true;
            if (s == "false") return false;
            // Quotes the node's own text, not the trimmed and lowercased copy.
            throw FormatError("\"" + node.get<std::string>() + "\" is not a boolean");
        }
        default:
            ThrowCast(node, "a bool");
    }
}

std::string Utils::TextOf(const Json& node) {
    SKIRMISH_PATCHABLE_STATIC(Utils, TextOf, node);
    return TextForm::Of(node);
}

std::string Utils::TrimBlanks(std::string_view s) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Returns false and leaves value untouched when the text is no number, which ReadEnum turns into a
// FormatError. The range of the enumeration's own underlying type is checked there as well, not
// here.
bool Utils::ParseEnumNumber(const std::string& text, long long& value) {
    auto r = NumberParse::Int64(text);
    if (r.status == NumberParse::Status::Overflow)
        throw OverflowError("\"" + text + "\" is outside the range of the enumeration");
    if (!r.ok()) return false;
    value = r.value;
    return true;
}

namespace {
// Keeps empty pieces: an empty text gives one piece, and "1<TAB>2<TAB>" gives three, the last one
// empty. The pieces are views into s and must not outlive its characters.
std::vector<std::string_view> TabPieces(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = s.find('\t', start);
        out.push_back(s.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}
float PieceFloat(std::string_view piece) {
    std::string s(piece);
    return Parsed(NumberParse::Float(s), s, "a number");
}
}  // namespace

engine::Vector3 Utils::ParseVector3(std::string_view text) {
    SKIRMISH_PATCHABLE_STATIC(Utils, ParseVector3, text);
    auto p = TabPieces(text);
    // The count is checked before any piece is parsed, so "a<TAB>b" gives the zero vector while
    // "a<TAB>b<TAB>c" throws.
    if (p.size() != 3) return engine::Vector3::Zero();
    return {PieceFloat(p[0]), PieceFloat(p[1]), PieceFloat(p[2])};
}

engine::Quaternion Utils::ParseQuaternion(std::string_view text) {
    SKIRMISH_PATCHABLE_STATIC(Utils, ParseQuaternion, text);
    auto p = TabPieces(text);
    if (p.size() != 4) return engine::Quaternion::Identity();
    // Pieces are taken in the order x, y, z, w, the same order QuaternionToString writes.
    return {PieceFloat(p[0]), PieceFloat(p[1]), PieceFloat(p[2]), PieceFloat(p[3])};
}

// Joins with the tab that ParseVector3 splits on; changing the separator in one of them breaks
// reading the text back.
std::string Utils::Vector3ToString(engine::Vector3 v) {
    SKIRMISH_PATCHABLE_STATIC(Utils, Vector3ToString, v);
    return TextForm::G7(v.x) + "\t" + TextForm::G7(v.y) + "\t" + TextForm::G7(v.z);
}

std::string Utils::QuaternionToString(engine::Quaternion q) {
    SKIRMISH_PATCHABLE_STATIC(Utils, QuaternionToString, q);
    return TextForm::G7(q.x) + "\t" + TextForm::G7(q.y) + "\t" + TextForm::G7(q.z) + "\t" + TextForm::G7(q.w);
}

}  // namespace KV

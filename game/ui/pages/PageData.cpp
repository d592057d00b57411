/*
 * Implements a page's option bag: a sorted map from text keys to tagged values. FromJson and Hash
 * fill a bag through Add, which settles the number kind for UI option keys, while merging copies
 * entries straight into the map. The typed getters start from GetValue, then accept the held kind,
 * convert it or throw through CastFailure. A null may be stored as an entry, so Count and Keys can
 * report keys that ContainsKey denies.
 */
#include "game/ui/pages/PageData.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "game/core/base/MyDebug.h"
#include "game/core/json/KVCastHelper.h"

namespace {

bool In(const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// GetValue returns a reference, so a missing key needs a null that outlives the call.
const PageData::Value& Null() {
    static const PageData::Value null;
    return null;
}

}  // namespace

const std::vector<std::string>& PageData::uiKeys() {
    static const std::vector<std::string> keys = {"alpha",          "block",
                                                  "activeCollider", "alphaFrom",
                                                  "alphaTo",        "alphaDuration",
                                                  "alphaDelay",     "scaleFrom",
                                                  "scaleTo",        "scaleDuration",
                                                  "scaleDelay",     "positionFrom",
                                                  "positionTo",     "positionDuration",
                                                  "positionDelay",  "dontTweenOnDismiss"};
    return keys;
}

const std::vector<std::string>& PageData::oneShotKeys() {
    static const std::vector<std::string> keys = {"FromPage", "FromSubPage"};
    return keys;
}

const std::vector<std::string>& PageData::UnDebugKey() {
    static const std::vector<std::string> keys = {"Team", "PlayerProfile"};
    return keys;
}

// Anything but an object gives an empty bag. Integers are tested before is_number, which is true
// for them too, so 3 is kept as an int and 3.5 as a double; Add then makes either a float under a
// UI option key.
PageData PageData::FromJson(const Json& object) {
    PageData bag;
    if (!object.is_object()) return bag;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Json& v = it.value();
        if (v.is_null())
            bag.Add(it.key(), std::monostate{});
        else if (v.is_boolean())
            bag.Add(it.key(), v.get<bool>());
        else if (v.is_number_integer())
            bag.Add(it.key(), v.get<int>());
        else if (v.is_number())
            bag.Add(it.key(), v.get<double>());
        else if (v.is_string())
            bag.Add(it.key(), v.get<std::string>());
        else
            bag.Add(it.key(), v);
    }
    return bag;
}

const PageData::Value& PageData::GetValue(const std::string& key) const {
    auto it = hash.find(key);
    return it == hash.end() ? Null() : it->second;
}

// A later Add under the same key replaces the earlier value. Under a UI option key an int or
// double becomes a float: Add("alpha", 1) stores 1.0f, so Get<float>("alpha") works and
// Is<int>("alpha") is false. A bool or text there is kept as given.
void PageData::Add(const std::string& key, Value value) {
    if (In(uiKeys(), key)) {
        if (const int* i = std::get_if<int>(&value))
            value = static_cast<float>(*i);
        else if (const double* d = std::get_if<double>(&value))
            value = static_cast<float>(*d);
    }
    hash[key] = std::move(value);
}

bool PageData::ContainsKey(const std::string& key) const {
    auto it = hash.find(key);
    return it != hash.end() && !std::holds_alternative<std::monostate>(it->second);
}

std::vector<std::string> PageData::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : hash) keys.push_back(k);
    return keys;
}

PageData& PageData::StripKeysWithNullValues() {
    std::erase_if(hash, [](const auto& e) { return std::holds_alternative<std::monostate>(e.second); });
    return *this;
}

// Nulls in `addHash` are copied as well and can blank a value held here. Writing past Add needs no
// conversion, since the keys Add would convert are the very ones skipped.
PageData& PageData::MergeStringKeysWithExclude(const PageData* addHash) {
    if (!addHash || addHash == this) return *this;
    for (const auto& [k, v] : addHash->hash)
        if (!In(uiKeys(), k)) hash[k] = v;
    return *this;
}

PageData& PageData::StripOneShotKeys() {
    for (const std::string& k : oneShotKeys()) hash.erase(k);
    return *this;
}

// A float 2.5 gives 2 and 3.5 gives 4. Text must be a number to its last character: "12" gives 12,
// while "12px" stops after two characters and ends in the failure, as do bools, nulls and text
// that stoi throws on.
int PageData::GetInt(const std::string& key) const {
    const Value& v = GetValue(key);
    if (const int* i = std::get_if<int>(&v)) return *i;
    if (const float* f = std::get_if<float>(&v)) return static_cast<int>(std::nearbyint(*f));
    if (const double* d = std::get_if<double>(&v)) return static_cast<int>(std::nearbyint(*d));
    if (const std::string* s = std::get_if<std::string>(&v)) {
        size_t used = 0;
        try {
            const int n = std::stoi(*s, &used);
            if (used == s->size()) return n;
        } catch (const std::exception&) {
        }
    }
    CastFailure(key, "whole number");
}

float PageData::GetFloat(const std::string& key) const {
    const Value& v = GetValue(key);
    if (const float* f = std::get_if<float>(&v)) return *f;
    return KV::CastHelper::SaveCast2Float(ToJson(v));
}

std::shared_ptr<PageData> PageData::Hash(std::vector<std::pair<std::string, Value>> pairs, bool odd) {
    if (odd) {
        MyDebug::Debug::LogError("Hash requires an even number of arguments!");
        return nullptr;
    }
    auto bag = std::make_shared<PageData>();
    for (auto& [k, v] : pairs) bag->Add(k, std::move(v));
    return bag;
}

// One way only: a Transform is reduced to its object's name and vectors and colours become plain
// records, so FromJson can't bring the original kinds back.
Json PageData::ToJson(const Value& v) {
    return std::visit(
        [](const auto& x) -> Json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, Callback>)
                return nullptr;
            else if constexpr (std::is_same_v<T, engine::Vector2>)
                return Json{{"x", x.x}, {"y", x.y}};
            else if constexpr (std::is_same_v<T, engine::Vector3>)
                return Json{{"x", x.x}, {"y", x.y}, {"z", x.z}};
            else if constexpr (std::is_same_v<T, engine::Color>)
                return Json{{"r", x.r}, {"g", x.g}, {"b", x.b}, {"a", x.a}};
            else if constexpr (std::is_same_v<T, engine::Ref<engine::Transform>>)
                return x ? Json(x->gameObject()->name()) : Json(nullptr);
            else
                return Json(x);
        },
        v);
}

// The variant's index picks the name, so this list must keep the order of the alternatives in
// Value.
const char* PageData::KindName(const Value& v) {
    static const char* names[] = {"null",    "bool",    "int",   "float",    "double", "string",
                                  "Vector2", "Vector3", "Color", "callback", "record", "Transform"};
    return names[v.index()];
}

std::string PageData::ToString() const {
    std::string out = "[PageData]";
    bool first = true;
    for (const auto& [k, v] : hash) {
        if (In(UnDebugKey(), k)) continue;
        if (!first) out += ", ";
        // Cleared only after the skip above, so a left-out first key leaves no stray comma: a bag
        // of Team and a=1 prints as "[PageData]a=1".
        first = false;
        out += k + "=" + JsonText(ToJson(v));
    }
    return out;
}

void PageData::CastFailure(const std::string& key, const char* wanted) const {
    throw KV::InvalidCastError("PageData \"" + key + "\" holds " + KindName(GetValue(key)) + ", not " +
                               wanted);
}

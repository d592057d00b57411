/*
 * Converts event handlers to and from JSON and copies them between objects. A handler is stored as
 * its target, method and one-shot flag; the owner and call of a code handler have no JSON form.
 * The list traits pass the underlying vector on to the vector traits.
 */
#pragma once
// Template field kinds of the UI toolkit: callback lists and the toolkit's enums.
#include "engine/gui/EventDelegate.h"
#include "engine/gui/UIFields.h"
#include "engine/resources/Fields.h"

namespace engine {

// {"target": {"ref": "path"}, "method": "OnClick", "oneShot": false}
template <>
struct FieldTraits<EventDelegate> {
    static const char* Kind() { return "EventDelegate"; }
    static Json ToJson(const EventDelegate& v) {
        Json j = Json::object();
        j["target"] = FieldTraits<Ref<SceneObject>>::ToJson(v.target_);
        j["method"] = v.method_;
        // Left out when false; FromJson starts from a default handler, so a missing key reads back
        // as false.
        if (v.oneShot_) j["oneShot"] = true;
        return j;
    }
    static void FromJson(EventDelegate& v, const Json& j, FieldContext* ctx) {
        if (!j.is_object()) throw FieldError("expected {\"target\", \"method\"}");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "oneShot")
                throw FieldError("unknown key \"" + it.key() + "\"");
        // Everything is read into a fresh handler and moved to v at the end. An error on the way
        // leaves v as it was, and success also clears an owner or call that v held before.
        EventDelegate d;
        if (j.contains("target")) {
            try {
                FieldTraits<Ref<SceneObject>>::FromJson(d.target_, j["target"], ctx);
            } catch (const std::exception& e) {
                throw FieldError::Below("/target", e);
            }
        }
        // The method is required while the target may be missing. An empty text passes here, but
        // isValid then reports false.
        if (!j.contains("method") || !j["method"].is_string()) throw FieldError("\"method\" must be a text");
        d.method_ = j["method"].get<std::string>();
        if (j.contains("oneShot")) {
            if (!j["oneShot"].is_boolean()) throw FieldError("\"oneShot\" must be true or false");
            d.oneShot_ = j["oneShot"].get<bool>();
        }
        v = std::move(d);
    }
    static void Copy(EventDelegate& to, const EventDelegate& from, FieldContext* ctx) {
        to = from;
        // This must follow the assignment, which would otherwise overwrite the target that the Ref
        // traits copied with ctx.
        FieldTraits<Ref<SceneObject>>::Copy(to.target_, from.target_, ctx);
    }
};

template <>
struct FieldTraits<EventDelegateList> {
    static const char* Kind() { return "list<EventDelegate>"; }
    static Json ToJson(const EventDelegateList& v) {
        return FieldTraits<std::vector<EventDelegate>>::ToJson(v.items());
    }
    static void FromJson(EventDelegateList& v, const Json& j, FieldContext* ctx) {
        FieldTraits<std::vector<EventDelegate>>::FromJson(v.items(), j, ctx);
    }
    static void Copy(EventDelegateList& to, const EventDelegateList& from, FieldContext* ctx) {
        FieldTraits<std::vector<EventDelegate>>::Copy(to.items(), from.items(), ctx);
    }
};

}  // namespace engine

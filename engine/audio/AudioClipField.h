#pragma once
// The template field kind of an audio clip, for components that register one.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioClipLoader.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// Template field of a clip: its resource path, or null for none.
template <>
struct FieldTraits<std::shared_ptr<const AudioClip>> {
    static const char* Kind() { return "AudioClip"; }
    static Json ToJson(const std::shared_ptr<const AudioClip>& c) {
        return c ? Json(c->path()) : Json(nullptr);
    }
    // A clone shares the clip instead of loading it again.
    static void Copy(std::shared_ptr<const AudioClip>& to, const std::shared_ptr<const AudioClip>& from,
                     FieldContext*) {
        to = from;
    }
    static void FromJson(std::shared_ptr<const AudioClip>& c, const Json& j, FieldContext*) {
        if (j.is_null()) {
            c.reset();
        } else if (j.is_string()) {
            c = AudioClipLoader::Load(j.get<std::string>());
        } else {
            throw std::invalid_argument("expected the path of an audio clip");
        }
    }
};

}  // namespace engine

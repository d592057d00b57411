/*
 * Builds sprites from JSON sheets and single textures and caches them per World. Atlas::Load
 * checks a sheet step by step and stops at the first problem, which goes to the caller's string if
 * there is one and to the log otherwise. SpriteStore keeps what was loaded, failures included, so
 * a bad path is read and reported once per World. A SpriteRef made from names asks the store only
 * when get() is first called, then holds on to the answer.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/PerWorld.h"

namespace engine {
namespace {

struct Store {
    std::map<std::string, std::shared_ptr<const Atlas>, std::less<>> atlases;  // null: missing, said once
    // Null here as well for a texture that could not be loaded. The transparent comparators allow
    // lookups by string_view without building a string.
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> textures;
    std::set<std::string, std::less<>> missingNames;
};
PerWorld<Store> g_store;

float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Problems of a sheet as "file: /pointer: message", logged or handed to the caller.
class SheetReader {
public:
    SheetReader(std::string file, std::string* problem) : file_(std::move(file)), problem_(problem) {}

    // The result is always false, so Pivot can return it directly. Load writes "return
    // r.Fail(...), nullptr" instead: the comma reports the problem first and then yields the null.
    bool Fail(const std::string& where, const std::string& message) {
        const std::string text = file_ + ": " + where + ": " + message;
        if (problem_)
            *problem_ = text;
        else
            Log::Error(text);
        return false;
    }

    // The value in `out` goes in as ToVector2's second argument and is replaced only on success;
    // when the conversion throws, the assignment is not reached.
    bool Pivot(const Json& j, const std::string& where, Vector2& out) {
        try {
            out = fields::ToVector2(j, out);
            return true;
        } catch (const std::exception& e) {
            return Fail(where, e.what());
        }
    }

private:
    std::string file_;
    std::string* problem_;
};

}  // namespace

Sprite::Sprite(std::shared_ptr<const Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
               std::string name, std::string atlas)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f),
      name_(std::move(name)),
      atlas_(std::move(atlas)) {
    // A missing texture or a zero size divides by 1 instead, which keeps the coordinates finite.
    const float w = texture_ && texture_->width() > 0 ? static_cast<float>(texture_->width()) : 1.0f;
    const float h = texture_ && texture_->height() > 0 ? static_cast<float>(texture_->height()) : 1.0f;
    // Pixels become fractions of the texture: a rect at x 32, y 0 of 16 by 16 in a 128 by 64
    // texture gives u from 0.25 to 0.375 and v from 0 to 0.25.
    u0_ = rect_.x / w;
    v0_ = rect_.y / h;
    u1_ = (rect_.x + rect_.width) / w;
    v1_ = (rect_.y + rect_.height) / h;
}

std::shared_ptr<const Atlas> Atlas::Load(std::string_view pathView, std::string* problem) {
    const std::string path(pathView);
    const std::string file = Resources::Resolve(path, ResourceKind::TextAsset);
    // The length test comes before the subtraction, which would wrap around for a name shorter
    // than the ending.
    if (file.empty() || file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) {
        const std::string text = "No sprite sheet at \"" + path + "\"";
        if (problem)
            *problem = text;
        else
            Log::Error(text);
        return nullptr;
    }
    std::vector<ContentProblem> problems;
    auto doc = Resources::ReadJson(file, problems);
    SheetReader r(file, problem);
    if (!doc) return r.Fail("", problems.empty() ? "cannot be read" : problems.front().message), nullptr;
    if (!doc->is_object() || !doc->contains("texture") || !(*doc)["texture"].is_string())
        return r.Fail("/texture", "expected the resource path of the sheet's texture"), nullptr;
    if (!doc->contains("sprites") || !(*doc)["sprites"].is_array())
        return r.Fail("/sprites", "expected a list of sprites"), nullptr;

    // Local until the final return: a failure on the way drops it with the sprites made so far, so
    // a caller gets a whole sheet or null.
    auto atlas = std::shared_ptr<Atlas>(new Atlas());
    atlas->path_ = path;
    const std::string texturePath = (*doc)["texture"].get<std::string>();
    atlas->texture_ = Resources::Load<Texture>(texturePath);
    if (!atlas->texture_) return r.Fail("/texture", "no texture at \"" + texturePath + "\""), nullptr;

    float ppu = 1;
    if (auto it = doc->find("pixelsPerUnit"); it != doc->end()) {
        // Refused here because the Sprite constructor would quietly turn such a value into 1.
        if (!it->is_number() || !(it->get<float>() > 0))
            return r.Fail("/pixelsPerUnit", "expected a number above 0"), nullptr;
        ppu = it->get<float>();
    }
    Vector2 sheetPivot{0.5f, 0.5f};
    if (auto it = doc->find("pivot"); it != doc->end() && !r.Pivot(*it, "/pivot", sheetPivot)) return nullptr;

    const float tw = static_cast<float>(atlas->texture_->width()),
                th = static_cast<float>(atlas->texture_->height());
    std::set<std::string> names;
    const Json& list = (*doc)["sprites"];
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& s = list[i];
        const std::string at = "/sprites/" + std::to_string(i);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
            s["name"].get_ref<const std::string&>().empty())
            return r.Fail(at + "/name", "expected the sprite's name"), nullptr;
        const std::string name = s["name"].get<std::string>();
        // Find returns the first match, so a second sprite of the same name could never be
        // reached.
        if (!names.insert(name).second)
            return r.Fail(at + "/name", "\"" + name + "\" is named twice"), nullptr;
        const Json* rect = s.contains("rect") ? &s["rect"] : nullptr;
        if (!rect || !rect->is_array() || rect->size() != 4 ||
            !std::all_of(rect->begin(), rect->end(), [](const Json& v) { return v.is_number(); }))
            return r.Fail(at + "/rect", "expected [x, y, width, height] in pixels"), nullptr;
        Rect px((*rect)[0].get<float>(), (*rect)[1].get<float>(), (*rect)[2].get<float>(),
                (*rect)[3].get<float>());
        // Touching the edge is allowed: in a texture 64 wide, x 48 with width 16 ends at 64 and
        // passes, while width 17 fails.
        if (!(px.width > 0) || !(px.height > 0) || px.x < 0 || px.y < 0 || px.xMax() > tw || px.yMax() > th)
            return r.Fail(at + "/rect", "outside the " + std::to_string(int(tw)) + "x" +
                                            std::to_string(int(th)) + " texture or empty"),
                   nullptr;
        // The sheet's pivot, itself the centre by default, holds unless the sprite gives its own.
        Vector2 pivot = sheetPivot;
        if (auto it = s.find("pivot"); it != s.end() && !r.Pivot(*it, at + "/pivot", pivot)) return nullptr;
        // Checked per component, so a bad x falls back to the centre while a good y is kept.
        pivot = {Finite(pivot.x, 0.5f), Finite(pivot.y, 0.5f)};
        // The sprite remembers its name and the path as it was asked for, the same pair
        // SpriteStore::Get takes, so that a SpriteRef can be made back from it.
        atlas->sprites_.push_back(std::make_shared<Sprite>(atlas->texture_, px, pivot, ppu, name, path));
    }
    return atlas;
}

std::shared_ptr<const Sprite> Atlas::Find(std::string_view name) const {
    for (const auto& s : sprites_)
        if (s->name() == name) return s;
    return nullptr;
}

std::shared_ptr<const Atlas> SpriteStore::GetAtlas(std::string_view path) {
    Store& s = *g_store;
    auto it = s.atlases.find(path);
    if (it == s.atlases.end()) it = s.atlases.emplace(std::string(path), Atlas::Load(path)).first;
    return it->second;
}

std::shared_ptr<const Sprite> SpriteStore::Get(std::string_view atlasPath, std::string_view name) {
    auto atlas = GetAtlas(atlasPath);
    if (!atlas) return nullptr;
    auto sprite = atlas->Find(name);
    if (!sprite) {
        // The failed search itself is not cached and runs again on each call; the key, such as
        // "ui/hud:heart", only keeps the log to one message.
        std::string key = std::string(atlasPath) + ":" + std::string(name);
        if (g_store->missingNames.insert(key).second)
            Log::Error("Sprite sheet \"" + std::string(atlasPath) + "\" has no sprite \"" +
                       std::string(name) + "\"");
    }
    return sprite;
}

std::shared_ptr<const Sprite> SpriteStore::GetTexture(std::string_view path) {
    Store& s = *g_store;
    auto it = s.textures.find(path);
    if (it == s.textures.end()) {
        std::shared_ptr<const Sprite> sprite;
        // The whole texture becomes one sprite, with its pivot in the centre and one pixel to the
        // unit, named after its path.
        if (auto tex = Resources::Load<Texture>(path))
            sprite = std::make_shared<Sprite>(tex, Rect(0, 0, float(tex->width()), float(tex->height())),
                                              Vector2(0.5f, 0.5f), 1.0f, std::string(path));
        else
            Log::Error("No texture at \"" + std::string(path) + "\"");
        it = s.textures.emplace(std::string(path), std::move(sprite)).first;
    }
    return it->second;
}

// Counts as resolved from the start, so get() returns this very sprite, even a null one, without
// asking the store. The atlas is tried first because a sheet's sprite has a texture too, and that
// path alone would stand for the whole picture.
SpriteRef::SpriteRef(std::shared_ptr<const Sprite> sprite) : sprite_(std::move(sprite)), resolved_(true) {
    if (!sprite_) return;
    if (!sprite_->atlas().empty()) {
        atlas_ = sprite_->atlas();
        name_ = sprite_->name();
    } else if (sprite_->texture()) {
        texture_ = sprite_->texture()->path();
    }
}

SpriteRef SpriteRef::InAtlas(std::string atlas, std::string name) {
    SpriteRef r;
    r.atlas_ = std::move(atlas);
    r.name_ = std::move(name);
    return r;
}

SpriteRef SpriteRef::OfTexture(std::string path) {
    SpriteRef r;
    r.texture_ = std::move(path);
    return r;
}

// Marked as resolved before the lookup, so a null result is kept and not looked up again. With
// neither an atlas nor a texture path the sprite stays null and nothing is logged. The returned
// reference is to a member and lasts only as long as this SpriteRef.
const std::shared_ptr<const Sprite>& SpriteRef::get() const {
    if (!resolved_) {
        resolved_ = true;
        if (!atlas_.empty())
            sprite_ = SpriteStore::Get(atlas_, name_);
        else if (!texture_.empty())
            sprite_ = SpriteStore::GetTexture(texture_);
    }
    return sprite_;
}

}  // namespace engine

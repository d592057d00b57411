// The content checker's look at sprites: every sheet a template or scene names must load, and every
// sprite name (also an animation's frames) must be in it.
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/base/Json.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ContentCheck.h"
#include "engine/resources/Resources.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// One cached load: the file's time and size when it was read, and what Atlas::Load gave back, the
// sheet or the problem text. A null atlas marks a load that failed.
struct Loaded {
    fs::file_time_type time;
    uintmax_t size = 0;
    std::shared_ptr<const Atlas> atlas;
    std::string problem;
};

// Sheets by file, loaded again when the file changes (the checker may run more than once).
const Loaded& Sheet(const std::string& path) {
    static std::mutex mutex;
    // Map entries stay where they are when others are added, so a returned reference still points
    // at its own sheet after later calls.
    static std::map<std::string, Loaded> sheets;
    const std::string file = Resources::Resolve(path, ResourceKind::TextAsset);
    std::error_code ec;
    // The error_code forms do not throw. For a file that cannot be looked at, the size counts as 0
    // and Atlas::Load supplies the message.
    const auto time = fs::last_write_time(file, ec);
    const uintmax_t size = ec ? 0 : fs::file_size(file, ec);
    std::lock_guard lock(mutex);
    // The content folder is part of the key, so the same resource path in two folders gets two
    // entries.
    Loaded& l = sheets[Resources::ContentDir() + "\n" + path];
    // A new entry has no atlas and so loads at once. A failed sheet also has none and is tried
    // again on each call, even when its file has not changed.
    if (!l.atlas || l.time != time || l.size != size) {
        // Clears the old sheet and message before the load. Time and size were taken before the
        // file is read, so an edit that lands during the load shows up as a change on the next
        // call.
        l = {time, size, nullptr, {}};
        l.atlas = Atlas::Load(path, &l.problem);
    }
    return l;
}

// Goes through one document. Node descends the object tree, Component picks the fields that can
// name a sprite, and Sprite and States take those values apart for Name, which looks them up. The
// location text grows on the way down and ends up in the problem.
class Walker {
public:
    Walker(const CheckedDocument& doc, std::vector<ContentProblem>& problems)
        : doc_(doc), problems_(problems) {}

    // Anything that does not have the expected shape is passed over. The second component of the
    // root's first child is reported under "/children/0/components/1".
    void Node(const Json& node, const std::string& at) {
        if (!node.is_object()) return;
        if (auto it = node.find("components"); it != node.end() && it->is_array())
            for (size_t i = 0; i < it->size(); ++i)
                Component((*it)[i], at + "/components/" + std::to_string(i));
        if (auto it = node.find("children"); it != node.end() && it->is_array())
            for (size_t i = 0; i < it->size(); ++i) Node((*it)[i], at + "/children/" + std::to_string(i));
    }

private:
    void Component(const Json& c, const std::string& at) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) return;
        const TypeInfo* type = TypeRegistry::Find(c["type"].get_ref<const std::string&>());
        if (!type) return;
        // UI sprites name their sheet and sprite in two text fields.
        const FieldInfo* atlas = type->FindField("atlas");
        const FieldInfo* name = type->FindField("spriteName");
        // Both fields must be declared as strings by the type and given as texts in the document;
        // defaults held by the type are not looked at.
        if (atlas && name && atlas->kind == "string" && name->kind == "string" && c.contains("atlas") &&
            c["atlas"].is_string() && c.contains("spriteName") && c["spriteName"].is_string())
            Name(c["atlas"].get<std::string>(), c["spriteName"].get<std::string>(), at + "/atlas",
                 at + "/spriteName");
        // The declared kind decides, not the field's name, so a sprite field is found whatever a
        // component calls it. Fields the document leaves out are skipped.
        for (const FieldInfo* f : type->AllFields()) {
            auto it = c.find(f->name);
            if (it == c.end()) continue;
            const std::string where = at + "/" + f->name;
            if (f->kind == "sprite") {
                Sprite(*it, where);
            } else if (f->kind == "list<AnimationState>" && it->is_array()) {
                for (size_t s = 0; s < it->size(); ++s) States((*it)[s], where + "/" + std::to_string(s));
            }
        }
    }

    // A null value means no sprite and is not an object, so it passes. When both forms are given,
    // "texture" wins and the atlas is not looked at.
    void Sprite(const Json& v, const std::string& where) {
        if (!v.is_object()) return;
        if (v.contains("texture") && v["texture"].is_string()) {
            const std::string& path = v["texture"].get_ref<const std::string&>();
            // Asks just whether the path leads to a file; the image itself is not loaded.
            if (Resources::Resolve(path, ResourceKind::Texture).empty())
                Add(where + "/texture", "no texture at \"" + path + "\"");
        } else if (v.contains("atlas") && v["atlas"].is_string() && v.contains("sprite") &&
                   v["sprite"].is_string()) {
            Name(v["atlas"].get<std::string>(), v["sprite"].get<std::string>(), where + "/atlas",
                 where + "/sprite");
        }
    }

    // One animation state: its frames are sprite names in the state's own sheet. A bad third frame
    // is reported at "/frames/2" below the state.
    void States(const Json& s, const std::string& where) {
        if (!s.is_object() || !s.contains("atlas") || !s["atlas"].is_string() || !s.contains("frames"))
            return;
        const std::string atlas = s["atlas"].get<std::string>();
        const Json& frames = s["frames"];
        if (!frames.is_array()) return;
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].is_string())
                if (!Name(atlas, frames[i].get<std::string>(), where + "/atlas",
                          where + "/frames/" + std::to_string(i)))
                    return;  // one word for a sheet that does not load
    }

    // False when the sheet itself is the problem.
    bool Name(const std::string& atlas, const std::string& name, const std::string& atlasAt,
              const std::string& nameAt) {
        const Loaded& sheet = Sheet(atlas);
        if (!sheet.atlas) {
            // Reported at the sheet's field, since the name cannot be judged without the sheet.
            Add(atlasAt, sheet.problem);
            return false;
        }
        if (!sheet.atlas->Find(name))
            Add(nameAt, "sprite sheet \"" + atlas + "\" has no sprite \"" + name + "\"");
        return true;
    }

    void Add(const std::string& where, const std::string& message) {
        problems_.push_back({doc_.file, where, message});
    }

    const CheckedDocument& doc_;
    std::vector<ContentProblem>& problems_;
};

// A template is a single node with the empty pointer. A scene is a list of roots, either the
// document itself or its "objects", so its first root is at "/0" or "/objects/0".
void CheckSprites(const CheckedDocument& doc, std::vector<ContentProblem>& problems) {
    Walker w(doc, problems);
    const Json& j = doc.json;
    if (!doc.scene) return w.Node(j, "");
    const Json* objects =
        j.is_array() ? &j : (j.is_object() && j.contains("objects") ? &j["objects"] : nullptr);
    if (!objects || !objects->is_array()) return;
    const std::string base = j.is_array() ? "" : "/objects";
    for (size_t i = 0; i < objects->size(); ++i) w.Node((*objects)[i], base + "/" + std::to_string(i));
}

// Adds the check during static initialisation. CheckSprites takes a CheckedDocument, which selects
// the per-document overload, and the comma expression gives the constant a value because
// AddContentCheck returns none.
[[maybe_unused]] const bool registered = (AddContentCheck("sprites", CheckSprites), true);

}  // namespace
}  // namespace engine

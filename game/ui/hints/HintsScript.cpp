/*
 * Gives Lua scripts functions to open, close and inspect the finger hint, and to place, start and
 * inspect the equipment course. Options come in as Json and become typed page data according to
 * their Json kind; answers are read from the live objects at the moment of the call. A bad path or
 * option raises an error, while the two state queries answer with a false flag when there is no
 * page or course.
 */
#include "game/ui/hints/HintsScript.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/gui/UISprite.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "engine/script/ScriptMath.h"
#include "game/core/base/Json.h"
#include "game/core/events/Messenger.h"
#include "game/ui/hints/EquiptCfgHelper.h"
#include "game/ui/hints/HelperPage.h"
#include "game/ui/overlays/MaskPage.h"
#include "game/ui/pages/PageController.h"

namespace {
constexpr const char* CourseTemplate = "Widgets/EquiptCfgHelper";

// Looks the page up without opening it, so a state query changes nothing. Null when there is no
// controller, no entry of that name or an entry of another class.
HelperPage* Page() {
    if (!Pages::PageController::Exist()) return nullptr;
    auto& pages = Pages::PageController::inst()->pageMap;
    auto it = pages.find("HelperPage");
    return it == pages.end() ? nullptr : dynamic_cast<HelperPage*>(it->second.get());
}

// Throws instead of returning null, so callers can use the result directly and the script learns
// which path failed.
engine::SceneObject* Object(const std::string& path) {
    engine::SceneObject* o = engine::World::Current().Find(path);
    if (!o) throw std::runtime_error("no active object " + path);
    return o;
}

Json Point(engine::Vector3 p) {
    return Json{{"x", p.x}, {"y", p.y}, {"z", p.z}};
}

PageDataPtr Bag(const Json& options) {
    if (!options.is_object()) throw std::runtime_error("hints.Show takes a table of options");
    auto bag = std::make_shared<PageData>();
    for (auto it = options.begin(); it != options.end(); ++it) {
        // The value's kind picks the stored type. A table is a position whose missing coordinates
        // are 0, so {x = 5} becomes (5, 0, 0). Keys are not checked: one that nothing reads simply
        // stays in the bag.
        const Json& v = it.value();
        // Tested by key before the kinds, because its value is text: the string branch would store
        // the path, while HelperPage reads a Ref to a Transform.
        if (it.key() == "obj")
            bag->Add("obj", engine::Ref<engine::Transform>(Object(v.get<std::string>())->transform()));
        else if (v.is_object())
            bag->Add(it.key(), engine::Vector3{v.value("x", 0.0f), v.value("y", 0.0f), v.value("z", 0.0f)});
        else if (v.is_boolean())
            bag->Add(it.key(), v.get<bool>());
        else if (v.is_number())
            bag->Add(it.key(), v.get<float>());
        else if (v.is_string())
            bag->Add(it.key(), v.get<std::string>());
        else
            throw std::runtime_error("hints.Show: option " + it.key() +
                                     " is no number, flag, text or position");
    }
    return bag;
}
}  // namespace

void HintsScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("hints.Show", [](const Json& options) {
        if (!Pages::PageController::Exist()) throw std::runtime_error("no page controller");
        // Bag runs before the page is asked for, so a bad option throws and opens nothing.
        return Pages::PageController::inst()->ShowPopPage("HelperPage", Bag(options)) != nullptr;
    });
    host.RegisterFunction("hints.Close", [] { Messenger<>::Broadcast(HintEvents::CloseHelperPage); });
    host.RegisterFunction("hints.State", [] {
        HelperPage* page = Page();
        if (!page) return Json{{"shown", false}};
        // A page that is kept but hidden still reports all its fields, with "shown" false.
        // "looping" follows the outer sequence shared by tap and drag, so it turns false at a
        // close while the fade still runs.
        Json state{{"shown", page->gameObject()->activeInHierarchy()},
                   {"action", page->data && page->data->Is<std::string>("action")
                                  ? page->data->Get<std::string>("action")
                                  : std::string()},
                   {"looping", page->seq.IsActive()},
                   {"frames", page->spriteList.size()}};
        if (page->hand) {
            // The local position is what the animation sets; the world one can be compared with
            // hints.WorldPos.
            state["hand"] = Point(page->hand->localPosition());
            state["handWorld"] = Point(page->hand->position());
        }
        if (page->handSprite) {
            state["frame"] = page->handSprite->spriteName();
            state["handAlpha"] = page->handSprite->alpha();
        }
        if (page->arrowSprite) {
            // This is the active flag, not the visibility on screen: after a close the arrow stays
            // active with its alpha at 0 until the next showing switches it off.
            state["arrowVisible"] = page->arrowSprite->gameObject()->activeSelf();
            state["arrowWidth"] = page->arrowSprite->width();
            state["arrowAlpha"] = page->arrowSprite->alpha();
        }
        state["objVisible"] = page->obj && page->obj->gameObject()->activeSelf();
        return state;
    });
    host.RegisterFunction("hints.WorldPos", [](const std::string& path) {
        return Point(Object(path)->transform()->position());
    });
    host.RegisterFunction(
        "hints.PlaceCourse",
        [](const std::string& parentPath, std::optional<std::string> from, std::optional<std::string> to) {
            // A World has one driven course, so a further call places and moves nothing and
            // answers false.
            if (EquiptCfgHelper::_instance()) return false;
            auto course = engine::Resources::Load<engine::Template>(CourseTemplate);
            if (!course) throw std::runtime_error(std::string("no template ") + CourseTemplate);
            engine::SceneObject* placed = engine::Instantiate(*course, Object(parentPath)->transform());
            // Over two objects of the screen, as a screen's own template would place its points.
            auto put = [placed](const char* child, const std::string& over) {
                // A template without this child is passed over, and the path is then not looked up
                // either.
                if (engine::Transform* t = placed->transform()->Find(child))
                    t->position(Object(over)->transform()->position());
            };
            if (from) {
                put("BeginPos", *from);
                // The course slides the hand from wherever it stands and returns it to its start
                // point after a run, so the first run needs it placed here.
                put("Hand", *from);
            }
            if (to) put("EndPos", *to);
            return true;
        });
    host.RegisterFunction("hints.BeginHelpCourse", [] { EquiptCfgHelper::BeginHelpCourse(); });
    host.RegisterFunction("hints.Course", [] {
        EquiptCfgHelper* course = EquiptCfgHelper::_instance();
        if (!course) return Json{{"placed", false}};
        MaskLayer* mask = MaskLayer::Instance();
        // Reads the shared mask layer, so a mask put up by something other than the course counts
        // as well.
        Json state{{"placed", true},
                   {"mask", mask && mask->spriteMask && mask->spriteMask->gameObject()->activeSelf()}};
        if (course->transHelper) {
            state["handVisible"] = course->transHelper->gameObject()->activeSelf();
            state["hand"] = Point(course->transHelper->position());
        }
        if (course->beginPos) state["beginPos"] = Point(course->beginPos->position());
        if (course->endPos) state["endPos"] = Point(course->endPos->position());
        return state;
    });
}

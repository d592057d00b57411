// uishot: instances one UI template on a UI root, draws two frames offscreen with SDL's software
// renderer and writes the picture as a PNG, so pages can be looked at without running the game.
//   uishot TEMPLATE FILE.png [--content DIR] [--size WIDTHxHEIGHT] [--sample FILE] [--model FIXTURE.json]
//          [--language NAME]
// A sample fills a page with what it shows in play before it is instanced, and says how long to run:
//   {"seconds": 1.0, "set": {"TitleBar/Title": {"UILabel": {"text": "Settings"}}}}
// ("" names the root; "active": false in place of a component switches the object off); its
// "language" names the language file whose texts the keys show ("Japanese"; else --language, English
// when neither is given). A path or
// component the template does not have is an error, so samples cannot drift from their pages unnoticed.
// A model fixture gives the page's root data context a sample view model with its values:
//   {"viewModel": "WidgetSampleModel", "values": {"Title": "...", "Gold": 5},
//    "then": {"after": 6, "values": {"Gold": 350}, "frames": 40}}
// A page that is its own view model (or has set one on its root context) is named by that class and
// takes the values there; a list of texts fills a collection of one-text rows ("taskList": ["...",
// "..."]), a list of objects a collection of the rows FillObjectRows can make (each object the values of
// one row), or else sets the values of the rows the model has made ("Table": [{"ItemName": "..."}]).
// "then" sets more values after the first frames (two, or "after") and draws "frames" more.
// A popup panel stays hidden until raised: a sample raises it with
//   {"popup": {"content": "...", "cancel": "...", "ok": "..."}} ("ok" left out: the cancel button alone).
// --time SECONDS opens the page as the game does, through the page controller with the sample's
// option bag ("bag": {"text": "..."}), so its bring-in plays, and steps the World that many seconds
// before the picture (instead of the sample's "seconds").
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/gui/UIRoot.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlDevice.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/data/seams/PageController.h"
#include "game/frontend/achievements/AchievementPages.h"
#include "game/frontend/opponents/OnlineFightPage.h"
#include "game/frontend/rank/RankPage.h"
#include "game/ui/binding/ComponentContext.h"
#include "game/ui/binding/DataContext.h"
#include "game/ui/binding/SingleTextModel.h"
#include "game/ui/bindings/SampleModel.h"
#include "game/ui/overlays/PopupPanel.h"
#include "game/ui/pages/BasePage.h"
#include "game/ui/pages/PageController.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: uishot TEMPLATE FILE.png [--content DIR] [--size WIDTHxHEIGHT] [--sample FILE] "
                 "[--model FIXTURE.json] [--time SECONDS] [--language NAME]\n");
    return 2;
}

// The object at a slash-separated path of child names below `root`, or null.
engine::Json* FindObject(engine::Json& root, const std::string& path) {
    engine::Json* at = &root;
    size_t start = 0;
    while (start < path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        engine::Json* next = nullptr;
        if (auto c = at->find("children"); c != at->end() && c->is_array())
            for (auto& child : *c)
                if (child.is_object() && child.value("name", "") == name) next = &child;
        if (!next) return nullptr;
        at = next;
        start = slash == std::string::npos ? path.size() : slash + 1;
    }
    return at;
}

// Writes the sample's field values into the template document; false with the reason otherwise.
bool ApplySample(engine::Json& doc, const engine::Json& set, std::string& error) {
    if (!set.is_object()) return error = "\"set\" must be an object of object paths", false;
    for (const auto& [path, components] : set.items()) {
        engine::Json* object = FindObject(doc, path);
        if (!object) return error = "the template has no object \"" + path + "\"", false;
        if (!components.is_object())
            return error = "\"" + path + "\" must map component types to fields", false;
        for (const auto& [type, fields] : components.items()) {
            if (type == "active") {  // the object's own switch, as a page's code would set it
                if (!fields.is_boolean())
                    return error = "\"" + path + "\": \"active\" is true or false", false;
                (*object)["active"] = fields;
                continue;
            }
            engine::Json* component = nullptr;
            if (auto c = object->find("components"); c != object->end() && c->is_array())
                for (auto& each : *c)
                    if (each.is_object() && each.value("type", "") == type) component = &each;
            if (!component) return error = "\"" + path + "\" has no " + type, false;
            if (!fields.is_object()) return error = "fields of " + type + " must be an object", false;
            for (const auto& [field, value] : fields.items()) (*component)[field] = value;
        }
    }
    return true;
}

// The sample view models a fixture may name.
std::unique_ptr<Weft::Context> MakeModel(const std::string& name) {
    if (name == "WidgetSampleModel") return std::make_unique<Weft::WidgetSampleModel>();
    return nullptr;
}

bool SetValues(Weft::IContext& model, const Json& values, std::string& error);

// A list of objects fills a collection of rows of a kind below, each row taking its object's values.
template <typename Row>
bool FillRows(Weft::Collection<>* collection, const Json& rows, bool& filled, std::string& error) {
    auto* typed = dynamic_cast<Weft::Collection<Row>*>(collection);
    if (!typed) return true;
    filled = true;
    typed->Clear();
    for (const Json& values : rows) {
        auto row = std::make_shared<Row>();
        if (!SetValues(*row, values, error)) return false;
        typed->Add(row);
    }
    return true;
}

bool FillObjectRows(Weft::Collection<>* collection, const Json& rows, const std::string& key,
                    std::string& error) {
    bool filled = false;
    if (!FillRows<LeaderboardItemModel>(collection, rows, filled, error) ||
        !FillRows<OnlineRowItemModel>(collection, rows, filled, error) ||
        !FillRows<AchievementModelItem>(collection, rows, filled, error))
        return false;
    if (filled) return true;
    // Rows of another kind: the values of the rows the model has made, in order.
    for (size_t i = 0; i < rows.size(); ++i) {
        Weft::Context* row = collection ? collection->GetBaseItem(static_cast<int>(i)) : nullptr;
        if (!row) return error = key + ": the model has no row " + std::to_string(i), false;
        if (!SetValues(*row, rows[i], error)) return false;
    }
    return true;
}

template <typename T>
void Set(Weft::Property<>* p, T v) {
    static_cast<Weft::Property<T>*>(p)->SetValue(std::move(v));
}

// Each value into the property of its name, by the property's type; false with `error` otherwise.
bool SetValues(Weft::IContext& model, const Json& values, std::string& error) {
    if (!values.is_object()) return error = "\"values\" must be an object", false;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // A list of texts fills a collection of one-text rows.
        if (auto c = model.Lookup(it.key()); c && c->kind == Weft::MemberKind::Collection) {
            if (it.value().is_array() && !it.value().empty() && it.value()[0].is_object()) {
                if (!FillObjectRows(dynamic_cast<Weft::Collection<>*>(c->object), it.value(), it.key(),
                                    error))
                    return false;
                continue;
            }
            auto* rows = dynamic_cast<Weft::Collection<SingleTextModel>*>(c->object);
            if (!rows || !it.value().is_array())
                return error = it.key() + ": a list of texts fills only a collection of text rows", false;
            rows->Clear();
            for (const Json& text : it.value()) {
                if (!text.is_string()) return error = it.key() + ": rows are texts", false;
                rows->Add(std::make_shared<SingleTextModel>(text.get<std::string>()));
            }
            continue;
        }
        auto m = model.Lookup(it.key() + "Property");
        if (!m || !m->property) return error = "the model has no property " + it.key(), false;
        const Json& v = it.value();
        try {
            switch (m->property->Type()) {
                case Weft::ValueType::String:
                    Set(m->property, v.get<std::string>());
                    break;
                case Weft::ValueType::Int:
                    Set(m->property, v.get<std::int32_t>());
                    break;
                case Weft::ValueType::Float:
                    Set(m->property, v.get<float>());
                    break;
                case Weft::ValueType::Double:
                    Set(m->property, v.get<double>());
                    break;
                case Weft::ValueType::Bool:
                    Set(m->property, v.get<bool>());
                    break;
                case Weft::ValueType::Color: {
                    auto c = v.get<std::vector<float>>();
                    if (c.size() != 4) return error = it.key() + ": a colour is [r, g, b, a]", false;
                    Set(m->property, engine::Color(c[0], c[1], c[2], c[3]));
                    break;
                }
                default:
                    return error = it.key() + ": a type the fixture cannot set", false;
            }
        } catch (const std::exception& e) {
            return error = it.key() + ": " + e.what(), false;
        }
    }
    return true;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "uishot: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string templatePath, out, fixturePath, samplePath, language = "English";
    std::error_code ec;
    std::string content = std::filesystem::is_directory("content", ec) ? "content" : SK_SOURCE_DIR "/content";
    int width = 1280, height = 720;
    double openFor = -1;  // --time: seconds after the controller opened the page
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content" && i + 1 < args.size()) {
            content = args[++i];
        } else if (args[i] == "--size" && i + 1 < args.size()) {
            if (std::sscanf(args[++i].c_str(), "%dx%d", &width, &height) != 2 || width < 1 || height < 1 ||
                width > 8192 || height > 8192)
                return Usage();
        } else if (args[i] == "--sample" && i + 1 < args.size()) {
            samplePath = args[++i];
        } else if (args[i] == "--language" && i + 1 < args.size()) {
            language = args[++i];
        } else if (args[i] == "--model" && i + 1 < args.size()) {
            fixturePath = args[++i];
        } else if (args[i] == "--time" && i + 1 < args.size()) {
            char* end = nullptr;
            openFor = std::strtod(args[++i].c_str(), &end);
            if (end == args[i].c_str() || *end || !(openFor >= 0 && openFor <= 600)) return Usage();
        } else if (!args[i].empty() && args[i][0] == '-') {
            return Usage();
        } else if (templatePath.empty()) {
            templatePath = args[i];
        } else if (out.empty()) {
            out = args[i];
        } else {
            return Usage();
        }
    }
    if (templatePath.empty() || out.empty()) return Usage();

    Json fixture;
    if (!fixturePath.empty()) {
        std::vector<engine::ContentProblem> problems;
        auto j = engine::Resources::ReadJson(fixturePath, problems);
        if (!j) return Fail(problems.empty() ? "cannot read " + fixturePath : problems[0].Text());
        fixture = *j;
        if (!fixture.is_object() || !fixture.contains("viewModel") || !fixture["viewModel"].is_string())
            return Fail(fixturePath + ": a fixture names its \"viewModel\"");
    }

    engine::Json sample = engine::Json::object();
    if (!samplePath.empty()) {
        std::ifstream in(samplePath);
        if (!in) return Fail("cannot read the sample " + samplePath);
        sample = engine::Json::parse(in, nullptr, false);
        if (!sample.is_object()) return Fail(samplePath + ": not a JSON object");
    }
    double seconds = sample.value("seconds", 0.0);
    if (!(seconds >= 0 && seconds <= 600)) return Fail(samplePath + ": \"seconds\" must be 0 to 600");
    if (openFor >= 0) seconds = openFor;
    const Json bagJson = sample.value("bag", Json::object());
    if (!bagJson.is_object()) return Fail(samplePath + ": \"bag\" must be an object of options");
    // Two frames at least: the first lays widgets out, the second draws them settled.
    const int sampleFrames = std::max(2, static_cast<int>(std::ceil(seconds * 30 - 1e-9)));

    int code = 0;
    {
        engine::World world;
        engine::Resources::SetContentDir(content);
        auto device = engine::SdlDevice::Offscreen(width, height);
        if (!device) return Fail(std::string("no offscreen renderer: ") + SDL_GetError());
        engine::RenderSystem::Get().SetDevice(device.get());
        engine::UIRoot* root = engine::UIRoot::Create();
        // Keys in the templates' formats read as a player sees them: the texts of the sample's
        // "language", else of --language, English by default (a key the file lacks shows as the key).
        {
            const std::string shown = sample.value("language", language);
            std::ifstream in(content + "/resources/Languages/" + shown + ".json");
            if (!in) return Fail("no language file " + shown + " under " + content + "/resources/Languages");
            auto texts = std::make_shared<const Json>(Json::parse(in, nullptr, false));
            WidgetUtils::localizer.Install([texts](const std::string& key) {
                auto it = texts->is_object() ? texts->find(key) : texts->end();
                return it != texts->end() && it->is_string() ? it->get<std::string>() : key;
            });
        }
        std::shared_ptr<engine::Template> t = engine::Resources::Load<engine::Template>(templatePath);
        if (!t) return Fail("no template at \"" + templatePath + "\" under " + content + "/resources");
        if (auto set = sample.find("set"); set != sample.end()) {
            engine::Json doc = t->json();
            std::string error;
            if (!ApplySample(doc, *set, error)) return Fail(samplePath + ": " + error);
            std::vector<engine::ContentProblem> problems;
            t = engine::Template::Make(templatePath, samplePath,
                                       std::make_shared<const engine::Json>(std::move(doc)), problems);
            if (!t)
                return Fail(problems.empty() ? samplePath + ": not a sound template" : problems[0].Text());
        }
        engine::Transform* camera = root->transform()->Find("Camera");
        engine::SceneObject* page = engine::Instantiate(*t, camera);
        if (openFor >= 0) {
            // Placed under the page's name, the controller takes this instance for the page.
            const std::string name = templatePath.substr(templatePath.rfind('/') + 1);
            if (!page->GetComponent<BasePage>()) return Fail(templatePath + " is no page to open");
            page->name(name);
            Pages::PageController::inst()->ShowPopPage(
                name, std::make_shared<PageData>(PageData::FromJson(bagJson)));
        }
        std::unique_ptr<Weft::Context> model;
        // The model the fixture's values go into: a sample model, or a page that is its own model.
        Weft::IContext* target = nullptr;
        if (!fixture.is_null()) {
            const std::string name = fixture["viewModel"].get<std::string>();
            model = MakeModel(name);
            auto* own = page->GetComponent<Weft::ComponentContext>();
            auto* context = page->GetComponentInChildren<Weft::WidgetRootContext>();
            if (!context) return Fail("the template has no root data context for the model");
            Weft::IContext* given = context->context();
            if (model)
                target = model.get();
            else if (own && own->ClassMembers().className() == name)
                target = own;
            else if (given && given->ClassMembers().className() == name)
                target = given;
            else
                return Fail("no sample view model named \"" + name + "\"");
            std::string error;
            if (fixture.contains("values") && !SetValues(*target, fixture["values"], error))
                return Fail(fixturePath + ": " + error);
            if (model) context->SetContext(model.get());
        }
        if (auto popup = sample.find("popup"); popup != sample.end()) {
            if (!popup->is_object() || !PopupPanel::Instance())
                return Fail(samplePath + ": \"popup\" needs an object and a template with a popup panel");
            std::optional<std::string> ok;
            if (popup->contains("ok")) ok = popup->value("ok", "");
            PopupPanel::Popup(popup->value("content", ""), popup->value("cancel", ""), ok, nullptr, false);
        }
        const Json then = target && fixture.contains("then") ? fixture["then"] : Json();
        const int first = then.is_object() ? std::max(sampleFrames, then.value("after", 2)) : sampleFrames;
        for (int i = 0; i < first; ++i) world.Frame(1.0 / 30.0);
        if (then.is_object()) {
            std::string error;
            if (then.contains("values") && !SetValues(*target, then["values"], error))
                return Fail(fixturePath + ": " + error);
            const int frames = then.value("frames", 0);
            for (int i = 0; i < frames; ++i) world.Frame(1.0 / 30.0);
        }

        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        std::string error;
        if (!device->ReadPixels(rgba, w, h, error)) {
            code = Fail("cannot read the picture: " + error);
        } else {
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
            if (!s || IMG_SavePNG(s, out.c_str()) != 0) {
                code = Fail("cannot write " + out + ": " + SDL_GetError());
                std::filesystem::remove(out, ec);  // no half-written picture left behind
            }
            if (s) SDL_FreeSurface(s);
        }
        engine::RenderSystem::Get().SetDevice(nullptr);
    }
    return code;
}

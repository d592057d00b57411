#pragma once
#include "engine/gui/UIRoot.h"
#include "engine/gui/UIWidget.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace gui_test {

// A World with a UI root on the default 1280 x 720 screen: 1080 virtual units high, so a virtual
// unit is 2/3 of a pixel and the virtual screen is 1920 wide.
class GuiTest : public render_test::RenderTest {
protected:
    GuiTest() {
        root = engine::UIRoot::Create();
        camera = root->transform()->Find("Camera")->gameObject()->GetComponent<engine::UICamera>();
    }

    engine::SceneObject* Add(const std::string& name, engine::Transform* parent = nullptr,
                             engine::Vector3 at = {}) {
        engine::SceneObject* o = world->CreateObject(name);
        o->layer(5);
        o->transform()->SetParent(parent ? parent : camera->transform(), false);
        o->transform()->localPosition(at);
        return o;
    }
    template <typename W>
    W* AddWidget(const std::string& name, engine::Transform* parent = nullptr, engine::Vector3 at = {},
                 int w = 100, int h = 100) {
        auto* widget = Add(name, parent, at)->AddComponent<W>();
        widget->SetDimensions(w, h);
        return widget;
    }
    // One pointer event, taken at the input step of the next frame, which then runs.
    void PointerAt(engine::InputEventType type, engine::Vector2 at, int id = 0) {
        engine::InputEvent e;
        e.type = type;
        e.pointerId = id;
        e.position = at;
        engine::Input::Queue(engine::Time::frameCount() + 1, e);
        Frames(1);
    }
    // The screen point of a virtual point given from the screen's centre.
    engine::Vector2 Screen(float vx, float vy) const { return {640 + vx * 2 / 3.0f, 360 + vy * 2 / 3.0f}; }

    engine::UIRoot* root = nullptr;
    engine::UICamera* camera = nullptr;
};

}  // namespace gui_test

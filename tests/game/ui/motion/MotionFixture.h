#pragma once
#include <vector>

#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "tests/engine/gui/GuiTestSupport.h"

namespace motion_test {

// Writes down the values a Spark sends to its object.
class FadeProbe : public engine::Behaviour {
    SK_COMPONENT(FadeProbe, engine::Behaviour)
public:
    std::vector<float> values;
    void changeFade(float v) { values.push_back(v); }
};

// Where a test starts tasks.
class TaskHost : public engine::Behaviour {
    SK_COMPONENT(TaskHost, engine::Behaviour)
};

// A UI World at 30 frames a second; the time scale is put back afterwards.
class Motion : public gui_test::GuiTest {
protected:
    ~Motion() override { engine::Time::timeScale(1); }
    // Frames covering `seconds` of real time.
    void Run(double seconds) { Frames(static_cast<int>(seconds / render_test::kFrame + 0.5)); }
};

}  // namespace motion_test

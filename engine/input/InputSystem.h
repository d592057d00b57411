#pragma once
// Internal to engine/input: the model and queues of one World (engine::PerWorld).
#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class World;

class InputSystem {
public:
    // Joins the current World's input step; throws when there is no World.
    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem& Current();

    void Push(const InputEvent& e) { device_.push_back(e); }
    void Queue(int64_t frame, const InputEvent& e);
    int AddConsumer(int order, Input::Consumer c);
    void RemoveConsumer(int id);

    // The frame's input step: last frame's changes are forgotten, then device events and the test
    // events due are taken in order.
    void Step();

    // The small id of an SDL finger: the lowest free one when it touches down.
    int FingerDown(int64_t finger);
    int FingerId(int64_t finger) const;  // -1 when unknown
    void FingerUp(int64_t finger);

    std::bitset<static_cast<size_t>(KeyCode::Count)> held, down, up;
    std::string text;
    Vector2 mouse{};
    std::vector<PointerState> pointers;
    std::vector<bool> pressed, released;  // per pointer: went down / up this frame
    bool focus = true;
    Vector2 screen{1280, 720};

private:
    void Apply(const InputEvent& e);
    void Offer(const InputEvent& e);
    PointerState* Find(int id);

    World* world_;
    int hook_ = 0;
    std::vector<InputEvent> device_;
    struct Scheduled {
        int64_t frame;
        uint64_t order;
        InputEvent event;
    };
    std::vector<Scheduled> scheduled_;
    uint64_t nextOrder_ = 0;
    struct ConsumerEntry {
        int id;
        int order;
        Input::Consumer fn;
    };
    std::vector<ConsumerEntry> consumers_;  // sorted by order, then by when they came
    int nextConsumer_ = 1;
    std::map<int64_t, int> fingers_;
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One named delayed or repeating call on game time.
struct DelayedCall {
    std::string name;
    std::function<void()> fn;
    double due = 0;
    double period = -1;  // < 0: fires once
    uint64_t seq = 0;
    int64_t lastFrame = -1;
    bool cancelled = false;
    bool finished() const { return cancelled; }
};

// Due calls fire in due-time, then scheduling order, at most once per call per frame.
class DelayedCalls {
public:
    static DelayedCalls& Instance();
    std::shared_ptr<DelayedCall> Schedule(std::string name, double delay, double period,
                                          std::function<void()> fn);
    void FireDue();
    size_t PendingCount() const { return heap_.size(); }
    void Clear();

private:
    // The heap keeps the ordering key beside the pointer, so sifting touches no call.
    struct Slot {
        unsigned __int128 key;  // due time, then scheduling order
        std::shared_ptr<DelayedCall> call;
    };
    void Push(std::shared_ptr<DelayedCall> c);
    std::vector<Slot> heap_;
    std::vector<std::shared_ptr<DelayedCall>> later_;
    uint64_t seq_ = 0;
};

}  // namespace engine

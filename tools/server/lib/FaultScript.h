#pragma once
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace skserver {

// What the server does to one request instead of answering it plainly.
struct Fault {
    enum class Kind { Delay, NoAnswer, Http500, Garbage, ProcessError };
    Kind kind = Kind::Delay;
    int ms = 0;        // Delay: before the answer; NoAnswer: how long the connection is held
    std::string code;  // ProcessError: the code sent in place of the batch's replies
};

// Faults for tests, each taken by the next request in order; an empty script answers plainly.
// Text form, one fault a line ('#' starts a comment): "delay <ms>", "noanswer <ms>", "500",
// "garbage", "error <code>".
class FaultScript {
public:
    // Throws std::invalid_argument naming the line that is no fault.
    static FaultScript Parse(const std::string& text);

    FaultScript() = default;
    FaultScript(const FaultScript& other) : faults_(other.faults_) {}
    FaultScript& operator=(const FaultScript& other) {
        std::scoped_lock lock(mutex_, other.mutex_);
        faults_ = other.faults_;
        return *this;
    }

    void Push(Fault fault);
    std::optional<Fault> Next();
    size_t Remaining() const;

private:
    std::deque<Fault> faults_;
    mutable std::mutex mutex_;
};

}  // namespace skserver

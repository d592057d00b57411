/*
 * Turns a text of test faults into a queue that request threads draw from one at a time. Parse
 * fills a script of its own without locking, while Push, Next and Remaining share the queue under
 * the mutex.
 */
#include "tools/server/lib/FaultScript.h"

#include <sstream>
#include <stdexcept>

namespace skserver {

FaultScript FaultScript::Parse(const std::string& text) {
    FaultScript script;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        // The comment is cut before the words are read, so a line holding only a comment counts as
        // blank; it is skipped but still numbered.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        Fault f;
        bool ok = true;
        if (word == "delay" || word == "noanswer") {
            f.kind = word == "delay" ? Fault::Kind::Delay : Fault::Kind::NoAnswer;
            ok = static_cast<bool>(words >> f.ms) && f.ms >= 0;
        } else if (word == "500") {
            f.kind = Fault::Kind::Http500;
        } else if (word == "garbage") {
            f.kind = Fault::Kind::Garbage;
        } else if (word == "error") {
            f.kind = Fault::Kind::ProcessError;
            ok = static_cast<bool>(words >> f.code);
        } else {
            ok = false;
        }
        std::string rest;
        // A leftover word spoils the line too: "delay 50" gives a 50 ms delay, "delay 50 60"
        // throws.
        if (!ok || (words >> rest))
            throw std::invalid_argument("fault script line " + std::to_string(number) + " is no fault");
        script.faults_.push_back(std::move(f));
    }
    return script;
}

void FaultScript::Push(Fault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

std::optional<Fault> FaultScript::Next() {
    std::lock_guard lock(mutex_);
    if (faults_.empty()) return std::nullopt;
    Fault f = std::move(faults_.front());
    faults_.pop_front();
    return f;
}

size_t FaultScript::Remaining() const {
    std::lock_guard lock(mutex_);
    return faults_.size();
}

}  // namespace skserver

/*
 * Gives time tests a fresh start and a clock driven by hand. Each Frame begins the clock's frame,
 * runs the fixed steps that are due, then resumes frame waits, fires delayed calls and resumes
 * end-of-frame waits. The scheduler, delayed calls and log are shared by the whole process, so
 * they are set up before a test and cleared again after it.
 */
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"

namespace sktest {

// The time steps of the frame loop without any scene: clocks, fixed steps, frame waits, delayed
// calls, end of frame.
class ClockTest : public ::testing::Test {
protected:
    ClockTest() {
        engine::Time::Reset();
        engine::TaskScheduler::Instance().Clear();
        engine::DelayedCalls::Instance().Clear();
        engine::Log::SetConsole(false);
        engine::Log::AddListener([this](const std::string& m, const std::string&, engine::LogKind k) {
            if (k == engine::LogKind::Exception || k == engine::LogKind::Error) errors.push_back(m);
        });
    }
    ~ClockTest() override {
        engine::TaskScheduler::Instance().Clear();
        engine::DelayedCalls::Instance().Clear();
        // The listener added in the constructor captures this, so it mustn't stay registered once
        // the fixture is gone.
        engine::Log::Reset();
    }
    void Frame(double realDelta = 1.0 / 30.0) {
        using namespace engine;
        Time::BeginFrame(realDelta);
        while (Time::NextFixedStep()) {
            Time::SetInFixedStep(true);
            ++fixedSteps;
            TaskScheduler::Instance().ResumeFixedStep();
            Time::SetInFixedStep(false);
        }
        TaskScheduler::Instance().ResumeFrame();
        DelayedCalls::Instance().FireDue();
        TaskScheduler::Instance().ResumeEndOfFrame();
    }
    void Frames(int n, double realDelta = 1.0 / 30.0) {
        for (int i = 0; i < n; ++i) Frame(realDelta);
    }
    int fixedSteps = 0;
    std::vector<std::string> errors;
};

}  // namespace sktest

/*
 * Hands out shared wait objects: two function-local statics, and a map whose entries are made on
 * first request.
 */
#include "game/core/time/Yielders.h"

engine::EndOfFrame& Yielders::EndOfFrame() {
    static engine::EndOfFrame wait;
    return wait;
}

engine::NextFixedStep& Yielders::PhysicsStep() {
    static engine::NextFixedStep wait;
    return wait;
}

Yielders::Map& Yielders::Waits() {
    static Map map = [] {
        Map m;
        m.reserve(100);
        return m;
    }();
    return map;
}

engine::WaitSeconds& Yielders::GetWaitForSeconds(float seconds) {
    auto& slot = Waits()[seconds];
    // The map holds pointers, so a rehash leaves earlier references valid; ClearWaitForSeconds
    // destroys the objects behind them.
    if (!slot) slot = std::make_unique<engine::WaitSeconds>(seconds);
    return *slot;
}

void Yielders::ClearWaitForSeconds() {
    Waits().clear();
}

size_t Yielders::WaitForSecondsCount() {
    return Waits().size();
}

#pragma once

namespace engine {
class LuaHost;
}

// What a test script reaches of the training battle: training.State() (the step by name and number,
// the script's flags, the enemy list, MakeCount, the trigger contacts, the talking soldiers left,
// whether the "Pause" mask blocks, the camera root's x and its block) and training.Enemies() (each
// living enemy unit: code, health and its screen point, pixels from the lower left), whether the
// training's stage is recorded (training.StageRecorded()) and training.EnterNextStep(n) for pictures,
// training.Time() the run's real clock.
namespace TrainingScript {
void Register(engine::LuaHost& host);
}

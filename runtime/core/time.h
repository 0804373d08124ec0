// Time of the current application: frame time, time since start, frame count, the fixed
// physics step and the target frame rate. The clock is virtual: it advances by the dt given to
// each Application::Tick, so tests step a minute of frames without sleeping.
#pragma once

#include <cstdint>

namespace rt {

struct Clock {
    double time = 0.0;
    float deltaTime = 0.0f;
    std::int64_t frameCount = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = 60;
    double fixedAccumulator = 0.0;
};

class Time {
public:
    static double time();
    static float deltaTime();
    static std::int64_t frameCount();
    static float fixedDeltaTime();
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace rt

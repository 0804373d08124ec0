// What a frame benchmark measured of each frame: the wall time of all the main thread did in it,
// and the CPU time the main thread spent (which a busy machine's other work does not swell).
// Reported as the median, the 99th percentile and the largest of each, and the frames over 4 ms.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

class FrameTimes {
public:
    // Starts timing one frame.
    void Begin()
    {
        wallStart = std::chrono::steady_clock::now();
        cpuStart = ThreadCpuSeconds();
    }
    // Ends the frame begun last; returns its wall time, in seconds.
    double End()
    {
        const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        wall.push_back(wallSeconds);
        cpu.push_back(ThreadCpuSeconds() - cpuStart);
        return wallSeconds;
    }

    void Report(benchmark::State& state)
    {
        Report(state, wall, "");
        Report(state, cpu, "cpu_");
    }

private:
    static double ThreadCpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    static void Report(benchmark::State& state, std::vector<double> frames, const std::string& prefix)
    {
        if (frames.empty()) return;
        std::ranges::sort(frames);
        state.counters[prefix + "median_ms"] = frames[frames.size() / 2] * 1e3;
        state.counters[prefix + "p99_ms"] = frames[frames.size() * 99 / 100] * 1e3;
        state.counters[prefix + "max_ms"] = frames.back() * 1e3;
        state.counters[prefix + "over_4ms"] = static_cast<double>(std::ranges::count_if(frames, [](double f) { return f > 4e-3; }));
    }

    std::chrono::steady_clock::time_point wallStart;
    double cpuStart = 0.0;
    std::vector<double> wall, cpu;
};

}  // namespace testing_support

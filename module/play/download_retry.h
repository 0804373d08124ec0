// The pacing of a failed download in a play (a model or a trigger image): it is asked for again
// after a pause that starts at a quarter of a second and doubles with each failure of the same
// one, up to 8 seconds, and is given up after kMostFailures failures in a row (docs/hunt.md).
#pragma once

#include <functional>
#include <optional>

#include "runtime/core/task.h"

namespace arhunt {

struct DownloadRetry {
    static constexpr int kMostFailures = 12;

    double pause = 0.0;
    int failures = 0;

    // Counts a failure: the pause before the next try, or none when the download is given up.
    std::optional<double> NextPause();
};

// Waits `seconds`, then runs `request`; a task of the component that asks again.
rt::Task<> AskAgain(double seconds, std::function<void()> request);

}  // namespace arhunt

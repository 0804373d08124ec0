/*
 * Works out the growing pauses between tries and runs the delayed request.
 */
#include "module/play/download_retry.h"

#include <algorithm>

namespace arhunt {

std::optional<double> DownloadRetry::NextPause()
{
    // The pauses run 0.25, 0.5, 1, 2, 4, 8 and then stay at 8; the twelfth failure gives none.
    if (++failures >= kMostFailures) return std::nullopt;
    pause = pause <= 0.0 ? 0.25 : std::min(pause * 2.0, 8.0);
    return pause;
}

rt::Task<> AskAgain(double seconds, std::function<void()> request)
{
    co_await rt::WaitForSeconds{seconds};
    request();
}

}  // namespace arhunt

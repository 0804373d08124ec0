/*
 * Writes a status line when its text state changes or enough virtual time has passed.
 */
#include "desktop/progress_line.h"

namespace desktop {

namespace {
constexpr double kEvery = 10.0;
}  // namespace

void ProgressLine::Frame(double seconds)
{
    const std::string state = (phase.empty() ? "" : ", " + phase) + (downloads.empty() ? "" : ", " + downloads);
    if (written && state == lastState && seconds - lastWritten < kEvery) return;
    const std::string line = "arhunt-sim: " + std::to_string(static_cast<long>(seconds)) + " s" + state;
    // Erasing to the end of the line keeps a shorter text from leaving the tail of a longer one.
    if (inPlace) std::fprintf(out, "\r\033[K%s", line.c_str());
    else std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
    lastState = state;
    lastWritten = seconds;
    written = true;
}

void ProgressLine::Finish()
{
    if (inPlace && written) std::fputc('\n', out);
    written = false;
}

}  // namespace desktop

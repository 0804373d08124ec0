// The quiet console of arhunt-sim: in place of the module's log, one line of progress (the
// virtual time, the scenario's latest phase and the downloads), written when the phase or the
// downloads change and otherwise every ten seconds of virtual time. On a terminal the line is
// rewritten in place.
#pragma once

#include <cstdio>
#include <string>

namespace desktop {

class ProgressLine {
public:
    ProgressLine(std::FILE* out, bool inPlace) : out(out), inPlace(inPlace) {}

    // The phase a scenario has reached (the name of its latest screenshot).
    void SetPhase(std::string name) { phase = std::move(name); }
    // The downloads' line ("downloads: 7 of 15 files, 3.2 MB").
    void SetDownloads(std::string line) { downloads = std::move(line); }
    // After each frame, with the virtual time: writes the line when it is due.
    void Frame(double seconds);
    // Ends a line written in place.
    void Finish();

private:
    std::FILE* out;
    bool inPlace;
    std::string phase;
    std::string downloads;
    std::string lastState;
    double lastWritten = 0.0;
    bool written = false;
};

}  // namespace desktop

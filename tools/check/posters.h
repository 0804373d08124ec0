// The trigger pictures: each fetched and decoded, judged by the tracker's validation and
// scored; with a marks folder, each one's weak regions drawn into "<imageName>.png" there.
#pragma once

#include <filesystem>
#include <optional>

#include "check/answers.h"
#include "check/event_view.h"

namespace check {

void CheckPosters(EventSource& source, const arhunt::TrigglerImage& triggers, const std::string& place,
                  const std::optional<std::filesystem::path>& marks, Findings& findings, EventView* view = nullptr);

}  // namespace check

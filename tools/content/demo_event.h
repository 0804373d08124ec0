// The demo event as an event directory of arhunt-server (docs/event-dir.md): the answers of
// the event servers, the configuration file, per-user play logs, and the files they point at
// (trigger posters, panel pictures, model bundles, the pages the links open).
#pragma once

#include <cstdint>
#include <filesystem>

#include "content/picture_text.h"

namespace content {

inline constexpr std::int32_t kDemoEventId = 8801;
inline constexpr std::int32_t kPlaysPerDay = 3;
inline constexpr std::int32_t kSecondsPerPlay = 60;
inline constexpr std::int32_t kTreasuresToFind = 3;
// The user of the demo has made one of the day's plays; the other has none left. Any other
// user has made none.
inline constexpr const char* kDemoUser = "demo";
inline constexpr const char* kNoChanceUser = "nochance";

// The file that marks a folder as made by this generator, so that only such a folder is
// ever replaced.
inline constexpr const char* kMarkerFile = ".arhunt-demo-event";

// Writes the event beside `folder` and moves it into place once it is whole, so that a failed
// run leaves neither a half-made event nor its scraps, and any earlier event stays. Throws
// ContentError (or pack::PackError) when the folder exists, is not empty and was not made by
// the generator, or a file cannot be made.
void WriteDemoEvent(const std::filesystem::path& folder, const FontFace& font);

}  // namespace content

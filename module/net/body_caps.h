// The most bytes the module keeps of one answer, by kind (docs/body-caps.md): a server that
// sends without end costs at most this much memory, and the download fails as soon as it
// passes it.
#pragma once

#include <cstddef>

namespace arhunt {

// Answers of the event servers (play log, configuration, trigger images, arrangement, barrage).
inline constexpr std::size_t kQueryAnswerCap = 1u << 20;
// Trigger images and panel pictures.
inline constexpr std::size_t kPictureCap = 16u << 20;
// Model bundles (their click sounds travel inside them).
inline constexpr std::size_t kBundleCap = 64u << 20;
// Sounds fetched on their own.
inline constexpr std::size_t kAudioCap = 16u << 20;
// Answers to usage reports, which are read and dropped.
inline constexpr std::size_t kReportAnswerCap = 64u << 10;

}  // namespace arhunt

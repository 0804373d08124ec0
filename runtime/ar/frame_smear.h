// How smeared a camera frame is: a frame moved while it was exposed is smooth along the motion.
// Decides whether the search tries the pictures' smeared copies. Internal to runtime/ar.
#pragma once

#include <opencv2/core.hpp>

namespace rt {

// On a copy at half the size, along each of four directions 45 degrees apart, the mean square
// difference between pixels 1, 2 and 3 apart (E1, E2, E3); the largest (E3 - E2) / (E2 - E1).
// Across a sharp edge the difference grows with the distance, E3 - E2 about E2 - E1 (near 1); along
// a smear it grows as the square of the distance (near 5 / 3). The sensor's noise adds the same to
// each and drops out. `grey` is 8-bit, one channel; 0 for a frame too small or flat.
float FrameSmear(const cv::Mat& grey);

// At or above this a frame is taken for smeared (set from the recognition bench's frames).
inline constexpr float kSmearedFrame = 1.17f;

inline bool LooksSmeared(const cv::Mat& grey) { return FrameSmear(grey) >= kSmearedFrame; }

}  // namespace rt

/*
 * Measures how pixel differences grow with distance on a half-size copy and keeps the highest
 * ratio of the four directions, so a smear along one of them is enough.
 */
#include "runtime/ar/frame_smear.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <opencv2/imgproc.hpp>

namespace rt {

namespace {

// The longest distance compared, and the margin that keeps each lookup inside the image.
constexpr int kReach = 3;

// The mean square difference between each pixel of `small` and the one `reach` pixels along
// (`dx`, `dy`), over the pixels kReach or more from the border.
double DifferenceEnergy(const cv::Mat& small, int dx, int dy, int reach)
{
    std::int64_t sum = 0;
    for (int y = kReach; y + kReach < small.rows; ++y) {
        const std::uint8_t* row = small.ptr<std::uint8_t>(y);
        const std::uint8_t* other = small.ptr<std::uint8_t>(y + dy * reach) + dx * reach;
        // A squared difference is at most 65025, so 32 bits hold a row of about 33,000 pixels; the
        // total needs 64.
        std::int32_t rowSum = 0;
        for (int x = kReach; x + kReach < small.cols; ++x) {
            const int d = row[x] - other[x];
            rowSum += d * d;
        }
        sum += rowSum;
    }
    return static_cast<double>(sum) / static_cast<double>((small.rows - 2 * kReach) * (small.cols - 2 * kReach));
}

}  // namespace

float FrameSmear(const cv::Mat& grey)
{
    CV_Assert(grey.type() == CV_8UC1);
    // From 24 pixels a side, the half-size copy leaves at least 6 x 6 pixels to average.
    if (grey.cols < 8 * kReach || grey.rows < 8 * kReach) return 0.0f;
    cv::Mat small;
    cv::resize(grey, small, cv::Size(grey.cols / 2, grey.rows / 2), 0.0, 0.0, cv::INTER_AREA);
    constexpr std::array<std::array<int, 2>, 4> kDirections = {{{1, 0}, {1, 1}, {0, 1}, {-1, 1}}};
    double smoothest = 0.0;
    for (const auto& [dx, dy] : kDirections) {
        const double e1 = DifferenceEnergy(small, dx, dy, 1), e2 = DifferenceEnergy(small, dx, dy, 2),
                     e3 = DifferenceEnergy(small, dx, dy, 3);
        // Energies 10, 40 and 90 give 50 / 30, about 1.67. Without growth from E1 to E2 the
        // direction is skipped, which avoids a zero divisor.
        if (e2 > e1) smoothest = std::max(smoothest, (e3 - e2) / (e2 - e1));
    }
    return static_cast<float>(smoothest);
}

}  // namespace rt

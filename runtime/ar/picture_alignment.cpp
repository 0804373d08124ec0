#include "runtime/ar/picture_alignment.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "runtime/ar/vision_image.h"

namespace rt {

namespace {

// An alignment that moves a corner further than this from where it started has gone astray:
// ten pixels, or a part of the picture's diagonal in the frame, whichever is more (a homography
// from features bunched in one part of a picture can be that far off at its far corners).
constexpr double kAlignMaxShift = 10.0;
constexpr double kAlignMaxShiftPart = 0.15;
// A frame area brought down to the template's size only when it is this much larger.
constexpr double kAlignShrinkBelow = 0.9;

// The template's outer corners (half a pixel beyond its corner pixels) mapped by `toFrame`.
std::vector<cv::Point2f> TemplateCorners(const VisionImage& image, const cv::Matx33d& toFrame)
{
    const float right = static_cast<float>(image.alignTemplate.cols) - 0.5f;
    const float bottom = static_cast<float>(image.alignTemplate.rows) - 0.5f;
    std::vector<cv::Point2f> corners{{-0.5f, -0.5f}, {right, -0.5f}, {right, bottom}, {-0.5f, bottom}};
    cv::perspectiveTransform(corners, corners, toFrame);
    return corners;
}

}  // namespace

cv::Matx33d Align(const VisionImage& image, const cv::Mat& frame, const cv::Matx33d& planeToFrame)
{
    // Only the part of the frame around the picture takes part; the warp is found in its coordinates.
    const cv::Matx33d templateToFrame = planeToFrame * image.templateToPlane;
    const std::vector<cv::Point2f> corners = TemplateCorners(image, templateToFrame);
    const cv::Rect area = (cv::boundingRect(corners) + cv::Size(8, 8) - cv::Point(4, 4)) & cv::Rect(0, 0, frame.cols, frame.rows);
    if (area.width < 16 || area.height < 16) return planeToFrame;
    cv::Matx33d toArea(1, 0, -area.x, 0, 1, -area.y, 0, 0, 1);
    // A picture seen larger than its template is aligned with the frame brought down to the
    // template's size: sampled every few pixels, the frame's fine detail would alias.
    cv::Mat region = frame(area);
    const double seen = std::max(cv::norm(corners[2] - corners[0]), cv::norm(corners[3] - corners[1]));
    const double shrink = std::hypot(image.alignTemplate.cols, image.alignTemplate.rows) / seen;
    if (shrink < kAlignShrinkBelow) {
        const cv::Size small(std::max(1, cvRound(area.width * shrink)), std::max(1, cvRound(area.height * shrink)));
        cv::resize(frame(area), region, small, 0, 0, cv::INTER_AREA);
        // resize maps edge to edge: a pixel centre x goes to (x + 0.5) s - 0.5.
        const double sx = static_cast<double>(small.width) / area.width, sy = static_cast<double>(small.height) / area.height;
        toArea = cv::Matx33d(sx, 0, 0.5 * sx - 0.5, 0, sy, 0.5 * sy - 0.5, 0, 0, 1) * toArea;
    }

    cv::Matx33d initial = toArea * templateToFrame;
    initial *= 1.0 / initial(2, 2);
    cv::Mat warp;
    cv::Mat(initial).convertTo(warp, CV_32F);
    try {
        cv::findTransformECC(image.alignTemplate, region, warp, cv::MOTION_HOMOGRAPHY,
                             cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 15, 1e-3), cv::noArray(), 3);
    } catch (const cv::Exception&) {
        return planeToFrame;  // no convergence: the homography given stands
    }
    cv::Mat refined;
    warp.convertTo(refined, CV_64F);
    const cv::Matx33d refinedTemplateToFrame = toArea.inv() * cv::Matx33d(refined);
    const std::vector<cv::Point2f> moved = TemplateCorners(image, refinedTemplateToFrame);
    const double maxShift = std::max(kAlignMaxShift, kAlignMaxShiftPart * seen);
    for (std::size_t i = 0; i < moved.size(); ++i)
        if (cv::norm(moved[i] - corners[i]) > maxShift) return planeToFrame;
    return refinedTemplateToFrame * image.templateToPlane.inv();
}

}  // namespace rt

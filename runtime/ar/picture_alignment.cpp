#include "runtime/ar/picture_alignment.h"

#include <algorithm>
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
    const cv::Matx33d toArea(1, 0, -area.x, 0, 1, -area.y, 0, 0, 1);

    cv::Matx33d initial = toArea * templateToFrame;
    initial *= 1.0 / initial(2, 2);
    cv::Mat warp;
    cv::Mat(initial).convertTo(warp, CV_32F);
    try {
        cv::findTransformECC(image.alignTemplate, frame(area), warp, cv::MOTION_HOMOGRAPHY,
                             cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 15, 1e-3), cv::noArray(), 3);
    } catch (const cv::Exception&) {
        return planeToFrame;  // no convergence: the homography given stands
    }
    cv::Mat refined;
    warp.convertTo(refined, CV_64F);
    const cv::Matx33d refinedTemplateToFrame = toArea.inv() * cv::Matx33d(refined);
    const std::vector<cv::Point2f> moved = TemplateCorners(image, refinedTemplateToFrame);
    const double diagonal = std::max(cv::norm(corners[2] - corners[0]), cv::norm(corners[3] - corners[1]));
    const double maxShift = std::max(kAlignMaxShift, kAlignMaxShiftPart * diagonal);
    for (std::size_t i = 0; i < moved.size(); ++i)
        if (cv::norm(moved[i] - corners[i]) > maxShift) return planeToFrame;
    return refinedTemplateToFrame * image.templateToPlane.inv();
}

}  // namespace rt

#include "runtime/ar/picture_alignment.h"

#include <algorithm>
#include <cmath>
#include <optional>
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
// A picture foreshortened along one of the frame's axes to less than this part of the other is
// brought down along each by its own factor: brought down alike, as far as its longer side asks,
// its foreshortened side keeps too few pixels to be placed to a pixel (seen close up and 65
// degrees off-axis, a third of them). Along each everywhere, it placed a 50-degree view fewer.
constexpr double kAlignEachAxisBeyond = 2.0;

// The template's outer corners (half a pixel beyond its corner pixels) mapped by `toFrame`.
std::vector<cv::Point2f> TemplateCorners(const VisionImage& image, const cv::Matx33d& toFrame)
{
    const float right = static_cast<float>(image.alignTemplate.cols) - 0.5f;
    const float bottom = static_cast<float>(image.alignTemplate.rows) - 0.5f;
    std::vector<cv::Point2f> corners{{-0.5f, -0.5f}, {right, -0.5f}, {right, bottom}, {-0.5f, bottom}};
    cv::perspectiveTransform(corners, corners, toFrame);
    return corners;
}

// Template pixels per frame pixel along the frame's x and y where `templateToFrame` puts the
// template's centre; none where the homography folds there.
std::optional<cv::Point2d> TemplatePixelsPerFramePixel(const VisionImage& image, const cv::Matx33d& templateToFrame)
{
    const cv::Matx33d& h = templateToFrame;
    const cv::Vec3d q = h * cv::Vec3d(0.5 * (image.alignTemplate.cols - 1), 0.5 * (image.alignTemplate.rows - 1), 1.0);
    if (!(std::abs(q[2]) > 1e-12)) return std::nullopt;
    const double x = q[0] / q[2], y = q[1] / q[2];
    // The homography's derivative there: frame pixels per template pixel.
    const cv::Matx22d toFrame((h(0, 0) - x * h(2, 0)) / q[2], (h(0, 1) - x * h(2, 1)) / q[2], (h(1, 0) - y * h(2, 0)) / q[2],
                              (h(1, 1) - y * h(2, 1)) / q[2]);
    if (!(std::abs(cv::determinant(toFrame)) > 1e-12)) return std::nullopt;
    const cv::Matx22d toTemplate = toFrame.inv();
    return cv::Point2d(std::hypot(toTemplate(0, 0), toTemplate(1, 0)), std::hypot(toTemplate(0, 1), toTemplate(1, 1)));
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
    const double alike = std::hypot(image.alignTemplate.cols, image.alignTemplate.rows) / seen;
    cv::Point2d shrink(alike, alike);
    const std::optional<cv::Point2d> density = TemplatePixelsPerFramePixel(image, templateToFrame);
    if (density && std::max(density->x, density->y) > kAlignEachAxisBeyond * std::min(density->x, density->y))
        shrink = {std::min(1.0, density->x), std::min(1.0, density->y)};
    if (std::min(shrink.x, shrink.y) < kAlignShrinkBelow) {
        const cv::Size small(std::max(1, cvRound(area.width * shrink.x)), std::max(1, cvRound(area.height * shrink.y)));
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

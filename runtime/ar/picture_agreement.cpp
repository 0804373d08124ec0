/*
 * Warps the frame back onto the picture's alignment template and correlates the two.
 */
#include "runtime/ar/picture_agreement.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "runtime/ar/vision_image.h"

namespace rt {

double PixelAgreement(const VisionImage& image, const cv::Mat& frame, const cv::Matx33d& planeToFrame)
{
    if (image.alignTemplate.empty() || frame.empty()) return 0.0;
    const cv::Matx33d templateToFrame = planeToFrame * image.templateToPlane;
    // The negated comparison also rejects a NaN determinant.
    if (!(std::abs(cv::determinant(templateToFrame)) > 1e-12)) return 0.0;
    cv::Mat back;
    // WARP_INVERSE_MAP makes OpenCV use the template-to-frame matrix directly, without inverting
    // it.
    cv::warpPerspective(frame, back, templateToFrame, image.alignTemplate.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                        cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::Mat score;
    // Both images have the same size, so the result is a single score.
    cv::matchTemplate(back, image.alignTemplate, score, cv::TM_CCOEFF_NORMED);
    const double agreement = score.at<float>(0, 0);
    return std::isfinite(agreement) ? agreement : 0.0;
}

}  // namespace rt

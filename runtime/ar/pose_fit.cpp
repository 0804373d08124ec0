#include "runtime/ar/pose_fit.h"

#include <algorithm>

#include <opencv2/calib3d.hpp>

#include "runtime/ar/picture_geometry.h"

namespace rt {

namespace {

// RANSAC's draws at most: matches of a smeared or far picture are mostly chance ones. So many
// draws are dear (on chance candidates they doubled a search that finds nothing with three
// pictures), so the search asks for a pose only where a free homography was found.
constexpr int kIterations = 500;
constexpr double kConfidence = 0.995;
// Passes of refining the pose on its inliers and taking the inliers of the refined pose.
constexpr int kRefinements = 4;

// Marks the points `rvec`, `tvec` places within `tolerance`; how many.
int MarkInliers(const std::vector<cv::Point3f>& object, const std::vector<cv::Point2f>& frame, const cv::Matx33d& k,
                const cv::Mat& rvec, const cv::Mat& tvec, double tolerance, std::vector<unsigned char>& inliers)
{
    std::vector<cv::Point2f> seen;
    cv::projectPoints(object, rvec, tvec, k, cv::noArray(), seen);
    inliers.assign(frame.size(), 0);
    int count = 0;
    for (std::size_t i = 0; i < frame.size(); ++i)
        if (cv::norm(seen[i] - frame[i]) <= tolerance) {
            inliers[i] = 1;
            ++count;
        }
    return count;
}

}  // namespace

std::optional<cv::Matx33d> FitPose(const std::vector<cv::Point2f>& plane, const std::vector<cv::Point2f>& frame,
                                   const CameraIntrinsics& camera, double tolerance, int minInliers,
                                   std::vector<unsigned char>& inliers)
{
    inliers.clear();
    const int least = std::max(minInliers, 4);
    if (static_cast<int>(plane.size()) < least || plane.size() != frame.size()) return std::nullopt;
    std::vector<cv::Point3f> object;
    object.reserve(plane.size());
    for (const cv::Point2f& p : plane) object.emplace_back(p.x, p.y, 0.0f);
    const cv::Matx33d k = CameraMatrix(camera);
    cv::Mat rvec, tvec;
    // OpenCV's RANSAC seeds a generator of its own: a frame gives the same answer whatever ran
    // before it. Its last step solves the inliers' plane with IPPE.
    if (!cv::solvePnPRansac(object, frame, k, cv::noArray(), rvec, tvec, false, kIterations, static_cast<float>(tolerance),
                            kConfidence, cv::noArray(), cv::SOLVEPNP_IPPE))
        return std::nullopt;
    // Refined on its inliers, the pose is their least-squares fit, not that of RANSAC's sample;
    // the inliers of the refined pose are those of a sample no more, and so on a few times.
    int count = MarkInliers(object, frame, k, rvec, tvec, tolerance, inliers);
    for (int pass = 0; pass < kRefinements && count >= least; ++pass) {
        std::vector<cv::Point3f> keptObject;
        std::vector<cv::Point2f> keptFrame;
        for (std::size_t i = 0; i < object.size(); ++i)
            if (inliers[i]) {
                keptObject.push_back(object[i]);
                keptFrame.push_back(frame[i]);
            }
        cv::solvePnPRefineLM(keptObject, keptFrame, k, cv::noArray(), rvec, tvec);
        count = MarkInliers(object, frame, k, rvec, tvec, tolerance, inliers);
    }
    if (count < least || !(tvec.at<double>(2) > 0.0)) return std::nullopt;
    cv::Matx33d rotation;
    cv::Rodrigues(rvec, rotation);
    const cv::Matx33d extrinsic(rotation(0, 0), rotation(0, 1), tvec.at<double>(0), rotation(1, 0), rotation(1, 1),
                                tvec.at<double>(1), rotation(2, 0), rotation(2, 1), tvec.at<double>(2));
    return k * extrinsic;
}

}  // namespace rt

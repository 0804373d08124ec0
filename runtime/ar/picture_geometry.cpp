/*
 * Carries points from a picture's plane, in metres with y up, to frame pixels with y down, either
 * through a homography or through a rotation and translation in OpenCV's axes, and measures what
 * comes out. SolvePose links the two forms: it samples a homography at a grid of points and fits a
 * pose to them, which ToCameraPose turns into the world's axes. The functions keep no state, so
 * they can be called in any order. Those that compare corners pair them by index, so both sets
 * need the order PlaneCorners gives.
 */
#include "runtime/ar/picture_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace rt {

namespace {

// A picture seen 70 degrees off-axis still has no corner sharper than this.
constexpr double kMinCornerDegrees = 15.0;
constexpr double kMinSidePixels = 6.0;
// As much as a 20 x 20 pixel square. The side limit alone would pass a 6 x 6 one.
constexpr double kMinAreaPixels = 400.0;
// A picture can fill more than the frame when it is close, but not many times over.
constexpr double kMaxAreaFrames = 4.0;

// Row order on screen is clockwise from the top left, though y is up here: a 0.2 x 0.1 picture
// starts at (-0.1, 0.05). PlausibleShape's sign test relies on this order.
std::array<cv::Point2f, 4> PlaneCorners(glm::vec2 size)
{
    const float x = 0.5f * size.x, y = 0.5f * size.y;
    return {cv::Point2f(-x, y), cv::Point2f(x, y), cv::Point2f(x, -y), cv::Point2f(-x, -y)};
}

double Cross(cv::Point2f a, cv::Point2f b) { return static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x; }

}  // namespace

cv::Matx33d CameraMatrix(const CameraIntrinsics& k) { return {k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1}; }

std::optional<PictureCorners> CornersThrough(const cv::Matx33d& planeToFrame, glm::vec2 size)
{
    PictureCorners corners;
    const auto plane = PlaneCorners(size);
    for (std::size_t i = 0; i < plane.size(); ++i) {
        const cv::Vec3d q = planeToFrame * cv::Vec3d(plane[i].x, plane[i].y, 1.0);
        // The third component is the divisor, and zero or less has no image in front of the
        // camera. Written as a negated comparison, the test also turns NaN away.
        if (!(q[2] > 1e-9)) return std::nullopt;
        corners[i] = {static_cast<float>(q[0] / q[2]), static_cast<float>(q[1] / q[2])};
    }
    return corners;
}

PictureCorners CornersSeenFrom(const PlanePose& pose, glm::vec2 size, const CameraIntrinsics& camera)
{
    std::vector<cv::Point3f> object;
    for (const cv::Point2f& p : PlaneCorners(size)) object.emplace_back(p.x, p.y, 0.0f);
    std::vector<cv::Point2f> image;
    // Depth is not tested here as it is in CornersThrough, so the pose has to lie in front of the
    // camera already.
    cv::projectPoints(object, pose.rvec, pose.tvec, CameraMatrix(camera), cv::noArray(), image);
    return {image[0], image[1], image[2], image[3]};
}

bool PlausibleShape(const PictureCorners& corners, cv::Size frame)
{
    double area = 0.0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // Adding 3 modulo 4 steps back one corner without going negative: corner 0 follows corner
        // 3.
        const cv::Point2f previous = corners[(i + 3) % 4], here = corners[i], next = corners[(i + 1) % 4];
        const cv::Point2f in = here - previous, out = next - here;
        const double inLength = cv::norm(in);
        if (!std::isfinite(inLength) || inLength < kMinSidePixels) return false;
        // Rows run down, so the picture's corners in their order turn clockwise on screen: a
        // positive cross product at every corner. A mirrored or folded shape fails here.
        const double turn = Cross(in, out);
        if (turn <= 0.0) return false;
        // atan2 gives the turn from one side to the next: sides (100, 0) then (0, 100) have cross
        // product 10000 and dot product 0, so a turn of 90 and an interior angle of 90. Four turns
        // between 0 and 180 degrees that close the outline can only add up to 360, so passing
        // every corner also proves it convex and not self-crossing.
        const double interior = 180.0 - std::atan2(turn, in.dot(out)) * 180.0 / CV_PI;
        if (interior < kMinCornerDegrees || interior > 180.0 - kMinCornerDegrees) return false;
        // The shoelace sum, positive for the clockwise order already checked.
        area += 0.5 * Cross(here, next);
    }
    return area >= kMinAreaPixels && area <= kMaxAreaFrames * frame.area();
}

std::vector<cv::Point2f> Mapped(const cv::Matx33d& planeToFrame, const std::vector<cv::Point2f>& plane)
{
    std::vector<cv::Point2f> mapped;
    if (!plane.empty()) cv::perspectiveTransform(plane, mapped, planeToFrame);
    return mapped;
}

std::vector<cv::Point2f> Projected(const PlanePose& pose, const std::vector<cv::Point2f>& plane, const CameraIntrinsics& camera)
{
    std::vector<cv::Point2f> image;
    if (plane.empty()) return image;
    std::vector<cv::Point3f> object;
    object.reserve(plane.size());
    for (const cv::Point2f& p : plane) object.emplace_back(p.x, p.y, 0.0f);
    cv::projectPoints(object, pose.rvec, pose.tvec, CameraMatrix(camera), cv::noArray(), image);
    return image;
}

double ScaledError(const std::vector<cv::Point2f>& predicted, const std::vector<cv::Point2f>& frame,
                   const std::vector<float>& precision)
{
    // Zero here means nothing was measured, the same value as a perfect fit; a caller that must
    // tell them apart has to check the sizes.
    if (predicted.empty() || predicted.size() != frame.size() || precision.size() != frame.size()) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < predicted.size(); ++i) {
        // A miss of 3 pixels at precision 1.5 counts as 2. The floor keeps a zero precision from
        // dividing by zero.
        const cv::Point2f d = (predicted[i] - frame[i]) / std::max(precision[i], 1e-3f);
        sum += static_cast<double>(d.dot(d));
    }
    return std::sqrt(sum / static_cast<double>(predicted.size()));
}

double Coverage(const std::vector<cv::Point2f>& plane, glm::vec2 size)
{
    if (plane.size() < 3 || !(size.x * size.y > 0.0f)) return 0.0;
    std::vector<cv::Point2f> hull;
    cv::convexHull(plane, hull);
    // Points outside the picture can take this above 1.
    return cv::contourArea(hull) / (static_cast<double>(size.x) * size.y);
}

double CornerDistance(const PictureCorners& a, const PictureCorners& b)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, cv::norm(a[i] - b[i]));
    return largest;
}

double Diagonal(const PictureCorners& corners)
{
    return std::max(cv::norm(corners[2] - corners[0]), cv::norm(corners[3] - corners[1]));
}

double Overlap(const PictureCorners& a, const PictureCorners& b)
{
    const std::vector<cv::Point2f> first(a.begin(), a.end()), second(b.begin(), b.end());
    const double smaller = std::min(std::abs(cv::contourArea(first)), std::abs(cv::contourArea(second)));
    // Shapes without area would divide by zero below.
    if (!(smaller > 0.0)) return 0.0;
    std::vector<cv::Point2f> common;
    return std::min(1.0, static_cast<double>(cv::intersectConvexConvex(first, second, common)) / smaller);
}

double RotationChange(const PlanePose& a, const PlanePose& b)
{
    cv::Matx33d ra, rb;
    cv::Rodrigues(a.rvec, ra);
    cv::Rodrigues(b.rvec, rb);
    const cv::Matx33d relative = ra.t() * rb;
    // A rotation matrix's trace is 1 + 2 cos(angle): a quarter turn has trace 1, cosine 0, so 90
    // degrees. Rounding can push the cosine just past 1, where acos would give NaN, hence the
    // clamp.
    const double cosine = std::clamp((relative(0, 0) + relative(1, 1) + relative(2, 2) - 1.0) / 2.0, -1.0, 1.0);
    return std::acos(cosine) * 180.0 / CV_PI;
}

double ViewingAngle(const PlanePose& pose)
{
    cv::Matx33d rotation;
    cv::Rodrigues(pose.rvec, rotation);
    const cv::Vec3d face(rotation(0, 2), rotation(1, 2), rotation(2, 2));
    const double distance = cv::norm(pose.tvec);
    if (!(distance > 0.0)) return 90.0;
    // The rotation's third column is the plane's unit normal, so only the distance is divided out.
    // The absolute value makes either direction of the normal give the same angle, from 0 to 90.
    const double cosine = std::min(1.0, std::abs(face.dot(pose.tvec)) / distance);
    return std::acos(cosine) * 180.0 / CV_PI;
}

std::optional<PlanePose> SolvePose(const cv::Matx33d& planeToFrame, glm::vec2 size, const CameraIntrinsics& camera)
{
    // A grid of plane points through the homography: the whole picture takes part, whatever
    // part of it the features came from.
    std::vector<cv::Point3f> object;
    std::vector<cv::Point2f> image;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) {
            // Column 0 is the left edge and 4 the right, row 0 the top and 4 the bottom, so the
            // outer points include the corners. Zero z keeps the points in the plane that IPPE
            // requires.
            const cv::Point3f p((column / 4.0f - 0.5f) * size.x, (0.5f - row / 4.0f) * size.y, 0);
            const cv::Vec3d q = planeToFrame * cv::Vec3d(p.x, p.y, 1.0);
            if (!(q[2] > 1e-9)) return std::nullopt;
            object.push_back(p);
            image.emplace_back(static_cast<float>(q[0] / q[2]), static_cast<float>(q[1] / q[2]));
        }
    const cv::Matx33d cameraMatrix = CameraMatrix(camera);
    cv::Mat rvec, tvec;
    if (!cv::solvePnP(object, image, cameraMatrix, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE) ||
        !(tvec.at<double>(2) > 0.0))
        return std::nullopt;
    // IPPE degenerates for a picture seen face-on (its tilt is then off by degrees); a
    // Levenberg-Marquardt pass from its answer settles on the true pose.
    cv::solvePnPRefineLM(object, image, cameraMatrix, cv::noArray(), rvec, tvec);
    // Refinement moves the translation, so the depth is tested again.
    if (!(tvec.at<double>(2) > 0.0)) return std::nullopt;
    return PlanePose{cv::Vec3d(rvec), cv::Vec3d(tvec)};
}

Pose ToCameraPose(const PlanePose& pose)
{
    cv::Matx33d r;
    cv::Rodrigues(pose.rvec, r);
    // Plane points are (width, top, face): picture x, y, z are the solution's columns 0, 2, 1;
    // OpenCV's y runs down, the world's up.
    const int pictureAxisColumn[3] = {0, 2, 1};
    // Swapping two columns mirrors the matrix and negating the y row mirrors it back, so the
    // result is a proper rotation, which quat_cast needs. Seen face-on, the solution is diag(1,
    // -1, -1): the face then becomes (0, 0, -1), towards the camera, and the top (0, 1, 0), up.
    const float rowSign[3] = {1.0f, -1.0f, 1.0f};
    glm::mat3 rotation;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            rotation[column][row] = rowSign[row] * static_cast<float>(r(row, pictureAxisColumn[column]));
    const glm::vec3 position(static_cast<float>(pose.tvec[0]), -static_cast<float>(pose.tvec[1]),
                             static_cast<float>(pose.tvec[2]));
    return {position, glm::normalize(glm::quat_cast(rotation))};
}

}  // namespace rt

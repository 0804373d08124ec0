#include "runtime/ar/vision_backend.h"

#include <algorithm>
#include <optional>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "runtime/ar/camera_source.h"
#include "runtime/ar/orb_features.h"
#include "runtime/assets/texture.h"

namespace rt {

namespace {

// cv::RNG's own default seed.
constexpr std::uint64_t kRansacSeed = 0xffffffffu;

// A reference picture as the matcher sees it: descriptors, and for each the point it stands
// for on the picture, in metres from the centre: (along the width, towards the top, 0).
struct VisionImage : ReferenceImageData {
    cv::Mat descriptors;
    std::vector<cv::Point3f> planePoints;
    // The picture at about the size it has in a frame, for the fine alignment, and the map
    // from its pixels to the plane (metres).
    cv::Mat alignTemplate;
    cv::Matx33d templateToPlane;
    glm::vec2 sizeMetres;
};

// Longest side of the alignment template. A 0.25 m picture half a metre away spans about 200
// pixels of a 640 x 480 frame; this is detail enough for a sub-pixel fit, at a third of the cost.
constexpr int kAlignLongestSide = 128;
// An alignment that moves a corner further than this from the features' answer has gone astray.
constexpr float kAlignMaxShift = 4.0f;

// The template's outer corners (half a pixel beyond its corner pixels) mapped by `toFrame`.
std::vector<cv::Point2f> TemplateCorners(const VisionImage& image, const cv::Matx33d& toFrame)
{
    const float right = static_cast<float>(image.alignTemplate.cols) - 0.5f;
    const float bottom = static_cast<float>(image.alignTemplate.rows) - 0.5f;
    std::vector<cv::Point2f> corners{{-0.5f, -0.5f}, {right, -0.5f}, {right, bottom}, {-0.5f, bottom}};
    cv::perspectiveTransform(corners, corners, toFrame);
    return corners;
}

// Feature positions are only as precise as the pyramid level they were found on; aligning
// the picture's pixels with the frame's (ECC, starting from the feature homography) brings
// the homography to a fraction of a pixel, which a picture seen face-on needs for its tilt.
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
        return planeToFrame;  // no convergence: the feature homography stands
    }
    cv::Mat refined;
    warp.convertTo(refined, CV_64F);
    const cv::Matx33d refinedTemplateToFrame = toArea.inv() * cv::Matx33d(refined);
    const std::vector<cv::Point2f> moved = TemplateCorners(image, refinedTemplateToFrame);
    for (std::size_t i = 0; i < moved.size(); ++i)
        if (cv::norm(moved[i] - corners[i]) > kAlignMaxShift) return planeToFrame;
    return refinedTemplateToFrame * image.templateToPlane.inv();
}

// The picture's pose in the camera, from OpenCV's (x right, y down, z forward) solution for
// points given as (width, top, face) coordinates, to the world's axes (y up) and the picture
// frame (x width, y face, z top).
Pose ToCameraPose(const cv::Mat& rvec, const cv::Mat& tvec)
{
    cv::Mat r;
    cv::Rodrigues(rvec, r);
    const int pictureAxisColumn[3] = {0, 2, 1};  // picture x, y, z are the solution's columns 0, 2, 1
    const float rowSign[3] = {1.0f, -1.0f, 1.0f};
    glm::mat3 rotation;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            rotation[column][row] = rowSign[row] * static_cast<float>(r.at<double>(row, pictureAxisColumn[column]));
    const glm::vec3 position(static_cast<float>(tvec.at<double>(0)), -static_cast<float>(tvec.at<double>(1)),
                             static_cast<float>(tvec.at<double>(2)));
    return {position, glm::normalize(glm::quat_cast(rotation))};
}

}  // namespace

struct VisionBackend::State {
    cv::Ptr<cv::ORB> orb;
    cv::BFMatcher matcher{cv::NORM_HAMMING};
    CameraFrame frame;
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    std::vector<const ReferenceImageData*> lastSeen;
    std::size_t cursor = 0;

    std::vector<std::size_t> Candidates(std::span<const ReferenceImage> library, int limit)
    {
        std::vector<std::size_t> chosen;
        for (std::size_t i = 0; i < library.size() && static_cast<int>(chosen.size()) < limit; ++i)
            if (std::find(lastSeen.begin(), lastSeen.end(), library[i].data.get()) != lastSeen.end())
                chosen.push_back(i);
        for (std::size_t step = 0; step < library.size() && static_cast<int>(chosen.size()) < limit; ++step) {
            const std::size_t i = (cursor + step) % library.size();
            if (std::find(chosen.begin(), chosen.end(), i) == chosen.end()) chosen.push_back(i);
        }
        cursor = library.empty() ? 0 : (cursor + chosen.size()) % library.size();
        return chosen;
    }

    std::optional<Pose> Locate(const VisionImage& image, const cv::Mat& grey, const VisionSettings& settings) const
    {
        std::vector<std::vector<cv::DMatch>> pairs;
        matcher.knnMatch(descriptors, image.descriptors, pairs, 2);
        std::vector<cv::Point3f> objectPoints;
        std::vector<cv::Point2f> planePoints, framePoints;
        for (const auto& pair : pairs) {
            if (pair.size() < 2 || pair[0].distance >= settings.ratio * pair[1].distance) continue;
            const cv::Point3f& p = image.planePoints[static_cast<std::size_t>(pair[0].trainIdx)];
            objectPoints.push_back(p);
            planePoints.emplace_back(p.x, p.y);
            framePoints.push_back(keypoints[static_cast<std::size_t>(pair[0].queryIdx)].pt);
        }
        if (static_cast<int>(objectPoints.size()) < settings.minInliers) return std::nullopt;

        cv::Mat inlierMask;
        // RANSAC draws from the thread's generator: seeded here, one frame always gives one pose,
        // whatever ran before it.
        cv::theRNG().state = kRansacSeed;
        const cv::Mat homography = cv::findHomography(planePoints, framePoints, cv::RANSAC, 3.0, inlierMask);
        if (homography.empty() || cv::countNonZero(inlierMask) < settings.minInliers) return std::nullopt;
        const cv::Matx33d planeToFrame =
            settings.alignPicture ? Align(image, grey, cv::Matx33d(homography)) : cv::Matx33d(homography);

        // The pose from a grid of plane points through the aligned homography.
        std::vector<cv::Point3f> gridObjects;
        std::vector<cv::Point2f> gridFrame;
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column) {
                const cv::Point3f p((column / 4.0f - 0.5f) * image.sizeMetres.x, (0.5f - row / 4.0f) * image.sizeMetres.y, 0);
                const cv::Vec3d q = planeToFrame * cv::Vec3d(p.x, p.y, 1.0);
                if (q[2] <= 0.0) return std::nullopt;
                gridObjects.push_back(p);
                gridFrame.emplace_back(static_cast<float>(q[0] / q[2]), static_cast<float>(q[1] / q[2]));
            }

        const CameraIntrinsics& k = frame.intrinsics;
        const cv::Matx33d cameraMatrix(k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1);
        cv::Mat rvec, tvec;
        if (!cv::solvePnP(gridObjects, gridFrame, cameraMatrix, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE) ||
            tvec.at<double>(2) <= 0.0)
            return std::nullopt;
        // IPPE degenerates for a picture seen face-on (its tilt is then off by degrees); a
        // Levenberg-Marquardt pass from its answer settles on the true pose.
        cv::solvePnPRefineLM(gridObjects, gridFrame, cameraMatrix, cv::noArray(), rvec, tvec);
        return ToCameraPose(rvec, tvec);
    }
};

VisionBackend::VisionBackend(std::shared_ptr<CameraSource> camera, VisionSettings settings)
    : camera(std::move(camera)), settings(settings), state(std::make_unique<State>())
{
    state->orb = cv::ORB::create(settings.frameFeatures);
}

VisionBackend::~VisionBackend() = default;

PreparedImage VisionBackend::PrepareImage(const Texture& texture, float widthMetres)
{
    PictureFeatures features = ReferenceFeatures(texture);
    if (static_cast<int>(features.keypoints.size()) < kMinReferenceFeatures || !(widthMetres > 0.0f))
        return {AddReferenceImageJobStatus::ErrorInvalidImage, nullptr};
    auto image = std::make_shared<VisionImage>();
    image->descriptors = features.descriptors;
    // Pixel centres to metres from the picture's centre (x along its width, y to its top); the
    // picture's edges are half a pixel outside its outer pixel centres.
    const double heightMetres = static_cast<double>(widthMetres) * texture.height / texture.width;
    const auto planeMap = [&](cv::Size pixels) {
        const double x = widthMetres / static_cast<double>(pixels.width), y = heightMetres / pixels.height;
        return cv::Matx33d(x, 0, 0.5 * x - 0.5 * widthMetres, 0, -y, 0.5 * heightMetres - 0.5 * y, 0, 0, 1);
    };
    const cv::Matx33d featureToPlane = planeMap(features.size);
    for (const cv::KeyPoint& point : features.keypoints) {
        const cv::Vec3d p = featureToPlane * cv::Vec3d(point.pt.x, point.pt.y, 1.0);
        image->planePoints.emplace_back(static_cast<float>(p[0]), static_cast<float>(p[1]), 0.0f);
    }
    const cv::Mat grey = ToGrey(texture);
    const double scale = static_cast<double>(kAlignLongestSide) / std::max(grey.cols, grey.rows);
    const cv::Size templateSize(std::max(1, cvRound(grey.cols * scale)), std::max(1, cvRound(grey.rows * scale)));
    cv::resize(grey, image->alignTemplate, templateSize, 0, 0, cv::INTER_AREA);
    image->templateToPlane = planeMap(templateSize);
    image->sizeMetres = {widthMetres, static_cast<float>(heightMetres)};
    return {AddReferenceImageJobStatus::Success, std::move(image)};
}

ARFrame VisionBackend::ProcessFrame(std::span<const ReferenceImage> library, int maxImages)
{
    ARFrame result;
    CameraFrame& frame = state->frame;
    if (!camera || !camera->NextFrame(frame) || frame.width <= 0 || frame.height <= 0 ||
        frame.grey.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) ||
        !(frame.intrinsics.fx > 0.0f && frame.intrinsics.fy > 0.0f))
        return result;
    result.tracking = true;
    result.devicePose = frame.devicePose;
    if (library.empty() || maxImages <= 0) {
        state->lastSeen.clear();
        return result;
    }

    const cv::Mat grey(frame.height, frame.width, CV_8UC1, frame.grey.data());
    state->orb->detectAndCompute(grey, cv::noArray(), state->keypoints, state->descriptors);
    std::vector<const ReferenceImageData*> seen;
    if (state->descriptors.rows >= settings.minInliers) {
        for (std::size_t index : state->Candidates(library, std::max(settings.imagesPerFrame, 1))) {
            if (static_cast<int>(result.images.size()) >= maxImages) break;
            const auto* image = dynamic_cast<const VisionImage*>(library[index].data.get());
            if (!image) continue;
            const std::optional<Pose> inCamera = state->Locate(*image, grey, settings);
            if (!inCamera) continue;
            const Pose& device = frame.devicePose;
            result.images.push_back({index, TrackingState::Tracking,
                                     {device.position + device.rotation * inCamera->position,
                                      glm::normalize(device.rotation * inCamera->rotation)}});
            seen.push_back(image);
        }
    }
    state->lastSeen = std::move(seen);
    return result;
}

}  // namespace rt

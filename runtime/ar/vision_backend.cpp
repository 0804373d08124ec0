#include "runtime/ar/vision_backend.h"

#include <algorithm>
#include <optional>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include "runtime/ar/camera_source.h"
#include "runtime/ar/orb_features.h"
#include "runtime/assets/texture.h"

namespace rt {

namespace {

// A reference picture as the matcher sees it: descriptors, and for each the point it stands
// for on the picture, in metres from the centre: (along the width, towards the top, 0).
struct VisionImage : ReferenceImageData {
    cv::Mat descriptors;
    std::vector<cv::Point3f> planePoints;
};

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

    std::optional<Pose> Locate(const VisionImage& image, const VisionSettings& settings) const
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
        const cv::Mat homography = cv::findHomography(planePoints, framePoints, cv::RANSAC, 3.0, inlierMask);
        if (homography.empty() || cv::countNonZero(inlierMask) < settings.minInliers) return std::nullopt;
        std::vector<cv::Point3f> inlierObjects;
        std::vector<cv::Point2f> inlierFrame;
        for (int i = 0; i < inlierMask.rows; ++i) {
            if (!inlierMask.at<unsigned char>(i)) continue;
            inlierObjects.push_back(objectPoints[static_cast<std::size_t>(i)]);
            inlierFrame.push_back(framePoints[static_cast<std::size_t>(i)]);
        }

        const CameraIntrinsics& k = frame.intrinsics;
        const cv::Matx33d cameraMatrix(k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1);
        cv::Mat rvec, tvec;
        if (!cv::solvePnP(inlierObjects, inlierFrame, cameraMatrix, cv::noArray(), rvec, tvec, false,
                          cv::SOLVEPNP_IPPE) ||
            tvec.at<double>(2) <= 0.0)
            return std::nullopt;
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
    if (static_cast<int>(features.keypoints.size()) < kMinReferenceFeatures)
        return {AddReferenceImageJobStatus::ErrorInvalidImage, nullptr};
    auto image = std::make_shared<VisionImage>();
    image->descriptors = features.descriptors;
    const float metresPerPixel = widthMetres / static_cast<float>(features.size.width);
    const cv::Point2f centre(0.5f * static_cast<float>(features.size.width),
                             0.5f * static_cast<float>(features.size.height));
    for (const cv::KeyPoint& point : features.keypoints)
        image->planePoints.emplace_back((point.pt.x - centre.x) * metresPerPixel, (centre.y - point.pt.y) * metresPerPixel,
                                        0.0f);
    return {AddReferenceImageJobStatus::Success, std::move(image)};
}

ARFrame VisionBackend::ProcessFrame(std::span<const ReferenceImage> library, int maxImages)
{
    ARFrame result;
    CameraFrame& frame = state->frame;
    if (!camera || !camera->NextFrame(frame) ||
        frame.grey.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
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
            const std::optional<Pose> inCamera = state->Locate(*image, settings);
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

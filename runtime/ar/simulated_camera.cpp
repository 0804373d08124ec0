#include "runtime/ar/simulated_camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "runtime/ar/orb_features.h"
#include "runtime/assets/texture.h"

namespace rt {

namespace {

constexpr std::uint8_t kPaperBack = 210;
// The pyramid of a picture stops at this longest side.
constexpr int kSmallestLevel = 8;

// The picture halved again and again (each level a box average of the one above), down to a few pixels.
std::vector<cv::Mat> Pyramid(cv::Mat grey)
{
    std::vector<cv::Mat> levels{std::move(grey)};
    while (std::max(levels.back().cols, levels.back().rows) / 2 >= kSmallestLevel) {
        const cv::Mat& above = levels.back();
        cv::Mat half;
        cv::resize(above, half, cv::Size(std::max(1, above.cols / 2), std::max(1, above.rows / 2)), 0, 0, cv::INTER_AREA);
        levels.push_back(std::move(half));
    }
    return levels;
}

}  // namespace

struct SimulatedCamera::Picture {
    // Level 0 is the picture itself; a frame reduces the smallest level at least twice as large
    // as the picture is in it, rather than the whole picture every frame (a level only as large
    // keeps too much of the detail that a camera pixel averages away).
    std::vector<cv::Mat> levels;
    Pose pose;
    glm::vec2 size;
    bool placed = true;

    const cv::Mat& grey() const { return levels.front(); }
    const cv::Mat& LevelFor(float projectedWidth) const
    {
        std::size_t level = 0;
        while (level + 1 < levels.size() &&
               static_cast<float>(std::max(levels[level + 1].cols, levels[level + 1].rows)) >= 2.0f * projectedWidth)
            ++level;
        return levels[level];
    }
};

SimulatedCamera::SimulatedCamera(int width, int height, float verticalFieldOfView) : width(width), height(height)
{
    const float f = 0.5f * static_cast<float>(height) / std::tan(glm::radians(verticalFieldOfView) * 0.5f);
    pinhole = {f, f, 0.5f * static_cast<float>(width), 0.5f * static_cast<float>(height)};
}

SimulatedCamera::SimulatedCamera(int width, int height, CameraIntrinsics intrinsics)
    : width(width), height(height), pinhole(intrinsics)
{
}

SimulatedCamera::~SimulatedCamera() = default;

std::size_t SimulatedCamera::Place(const Texture& picture, Pose pose, float widthMetres)
{
    cv::Mat grey = ToGrey(picture);
    if (grey.empty() || !(widthMetres > 0.0f))
        throw std::invalid_argument("the simulated camera needs a picture with pixels and a positive width");
    const float heightMetres = widthMetres * static_cast<float>(picture.height) / static_cast<float>(picture.width);
    pictures.push_back(std::make_unique<Picture>(Picture{Pyramid(std::move(grey)), pose, {widthMetres, heightMetres}}));
    return pictures.size() - 1;
}

void SimulatedCamera::SetBackdrop(const Texture& picture)
{
    cv::Mat grey = ToGrey(picture);
    if (grey.empty()) {
        backdrop.reset();
        return;
    }
    cv::resize(grey, grey, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    backdrop = std::make_unique<Picture>(Picture{{std::move(grey)}, {}, {}});
}

void SimulatedCamera::Move(std::size_t index, Pose pose) { pictures.at(index)->pose = pose; }

void SimulatedCamera::Remove(std::size_t index) { pictures.at(index)->placed = false; }

bool SimulatedCamera::NextFrame(CameraFrame& frame)
{
    cv::Mat image = backdrop ? backdrop->grey().clone() : cv::Mat(height, width, CV_8UC1, cv::Scalar(background));
    const glm::quat toCamera = glm::inverse(devicePose.rotation);
    for (const auto& picture : pictures) {
        if (!picture->placed) continue;
        const glm::vec2 half = picture->size * 0.5f;
        // Corners in the picture's own frame, in the order of its pixel corners from the top left.
        const std::array<glm::vec3, 4> corners{glm::vec3(-half.x, 0, half.y), glm::vec3(half.x, 0, half.y),
                                               glm::vec3(half.x, 0, -half.y), glm::vec3(-half.x, 0, -half.y)};
        std::array<cv::Point2f, 4> projected;
        bool inFront = true;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const glm::vec3 world = picture->pose.position + picture->pose.rotation * corners[i];
            const glm::vec3 local = toCamera * (world - devicePose.position);
            if (local.z < 0.01f) inFront = false;
            // The camera image's y runs down, the world's up.
            projected[i] = {pinhole.fx * local.x / local.z + pinhole.cx, pinhole.fy * -local.y / local.z + pinhole.cy};
        }
        if (!inFront) continue;
        // A picture turned away shows its back: plain paper.
        const glm::vec3 face = toCamera * (picture->pose.rotation * glm::vec3(0, 1, 0));
        const glm::vec3 centre = toCamera * (picture->pose.position - devicePose.position);
        if (glm::dot(face, centre) >= 0.0f) {
            std::array<cv::Point, 4> outline;
            for (std::size_t i = 0; i < outline.size(); ++i) outline[i] = cv::Point(cvRound(projected[i].x), cvRound(projected[i].y));
            cv::fillConvexPoly(image, outline.data(), static_cast<int>(outline.size()), cv::Scalar(kPaperBack), cv::LINE_AA);
            continue;
        }
        // A camera pixel integrates the light over its area: the picture is first brought down to
        // about the size it has in the frame, so that the warp does not alias its detail.
        float projectedWidth = 0.0f;
        for (std::size_t i = 0; i < projected.size(); ++i)
            projectedWidth = std::max(projectedWidth, static_cast<float>(cv::norm(projected[i] - projected[(i + 1) % 4])));
        const cv::Mat& level = picture->LevelFor(projectedWidth);
        const double shrink = std::min(1.0, static_cast<double>(projectedWidth) / std::max(level.cols, level.rows));
        cv::Mat shrunk = level;
        if (shrink < 1.0)
            cv::resize(level, shrunk,
                       cv::Size(std::max(1, cvRound(shrunk.cols * shrink)), std::max(1, cvRound(shrunk.rows * shrink))), 0, 0,
                       cv::INTER_AREA);
        // The picture's corners are the outer edges of its corner pixels, half a pixel beyond their centres.
        const float w = static_cast<float>(shrunk.cols) - 0.5f, h = static_cast<float>(shrunk.rows) - 0.5f;
        const std::array<cv::Point2f, 4> source{cv::Point2f(-0.5f, -0.5f), cv::Point2f(w, -0.5f), cv::Point2f(w, h),
                                                cv::Point2f(-0.5f, h)};
        // Only the part of the frame the picture covers is sampled (a warp visits every pixel
        // of its destination).
        const cv::Rect covered = cv::boundingRect(std::vector<cv::Point2f>(projected.begin(), projected.end()));
        const cv::Rect area = (covered + cv::Size(2, 2) - cv::Point(1, 1)) & cv::Rect(0, 0, image.cols, image.rows);
        if (area.empty()) continue;
        std::array<cv::Point2f, 4> inArea = projected;
        for (cv::Point2f& corner : inArea) corner -= cv::Point2f(static_cast<float>(area.x), static_cast<float>(area.y));
        const cv::Mat homography = cv::getPerspectiveTransform(source.data(), inArea.data());
        cv::Mat part = image(area);
        cv::warpPerspective(shrunk, part, homography, area.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    }
    Degrade(image, degradation, frames++);
    frame.width = width;
    frame.height = height;
    frame.grey.assign(image.datastart, image.dataend);
    frame.intrinsics = pinhole;
    frame.devicePose = devicePose;
    return true;
}

}  // namespace rt

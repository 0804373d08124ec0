// The fine alignment of a picture's pixels with a frame: from a homography a few pixels off, the
// picture's corners where the frame shows them, face-on and seen close up far off its axis.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "runtime/ar/picture_alignment.h"
#include "runtime/ar/vision_image.h"
#include "support/test_pictures.h"
#include "vision_fixture.h"

namespace {

constexpr float kWidth = 0.25f;  // metres

TEST(PictureAlignmentTest, APictureAFewPixelsOffIsAlignedWithTheFrame)
{
    const rt::Texture texture = testing_support::FeatureRichPicture(5, 480, 480);
    auto camera = std::make_shared<rt::SimulatedCamera>();
    camera->degradation = {.exposure = 0.8f, .readNoise = 2.0f, .shotNoise = 6.0f, .jpegQuality = 80};
    rt::VisionBackend backend(camera);
    const rt::PreparedImage prepared = backend.PrepareImage(texture, kWidth);
    const auto* image = dynamic_cast<const rt::VisionImage*>(prepared.data.get());
    ASSERT_NE(image, nullptr);

    struct Case {
        float distance, yawDegrees;
    };
    for (const Case c : {Case{0.5f, 0.0f}, Case{0.3f, 65.0f}, Case{0.3f, -65.0f}, Case{0.4f, 60.0f}}) {
        const std::string what = std::to_string(c.distance) + " m, " + std::to_string(c.yawDegrees) + " degrees";
        const rt::Pose pose = ar_test::Facing({0.0f, 0.0f, c.distance}, c.yawDegrees);
        const std::size_t placed = camera->Place(texture, pose, kWidth);
        rt::CameraFrame frame;
        ASSERT_TRUE(camera->NextFrame(frame));
        camera->Remove(placed);
        const cv::Mat grey(frame.height, frame.width, CV_8UC1, frame.grey.data());

        // The picture's corners (plane metres: x to its right, y to its top) and where they are.
        const rt::CameraIntrinsics k = camera->intrinsics();
        std::vector<cv::Point2f> plane, truth;
        const std::pair<float, float> corners[] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
        for (const auto& [x, y] : corners) {
            plane.emplace_back(x * kWidth, y * kWidth);
            const glm::vec3 p = pose.position + pose.rotation * glm::vec3(x * kWidth, 0.0f, y * kWidth);
            const glm::vec2 seen = ar_test::ToFramePixel(k, p);
            truth.emplace_back(seen.x, seen.y);
        }
        // Started from corners moved 6 pixels apart from each other, as features bunched in
        // one part of the picture place them.
        std::vector<cv::Point2f> start = truth;
        start[0] += cv::Point2f(6.0f, 0.0f);
        start[1] += cv::Point2f(0.0f, 6.0f);
        start[2] += cv::Point2f(-6.0f, 0.0f);
        start[3] += cv::Point2f(0.0f, -6.0f);
        const cv::Matx33d aligned = rt::Align(*image, grey, cv::Matx33d(cv::getPerspectiveTransform(plane, start)));
        std::vector<cv::Point2f> found;
        cv::perspectiveTransform(plane, found, aligned);
        for (std::size_t i = 0; i < found.size(); ++i) EXPECT_LE(cv::norm(found[i] - truth[i]), 1.5) << what << ", corner " << i;
    }
}

}  // namespace

// The vision backend on real photographs: posters cut from them hung in front of photographed
// scenes, seen from the distances and angles a visitor sees them.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/ar/camera_degradation.h"
#include "support/test_photographs.h"
#include "support/test_pictures.h"
#include "vision_fixture.h"

namespace {

using ar_test::Facing;
using rt::TrackingState;

constexpr float kPoster = 0.3f;  // metres; the posters are square
const glm::vec2 kPosterSize{kPoster, kPoster};

class PhotographTest : public ar_test::VisionFixture {
protected:
    void AddPosters(std::size_t count)
    {
        posters = testing_support::PhotoPosters(count);
        for (std::size_t i = 0; i < posters.size(); ++i)
            ASSERT_EQ(Add(posters[i], "poster " + std::to_string(i), kPoster), rt::AddReferenceImageJobStatus::Success) << i;
    }

    // Whether library picture `index` was seen (Tracking) in the last frame.
    bool Tracking(std::size_t index) const
    {
        const rt::ARTrackedImage* image = tracker->Find(index);
        return image && image->trackingState == TrackingState::Tracking;
    }

    float Error(std::size_t index, const rt::Pose& truth) const
    {
        const rt::ARTrackedImage* image = tracker->Find(index);
        return CornerError({image->transform().position(), image->transform().rotation()}, truth, kPosterSize);
    }

    // Each view of poster `index` in turn: found within three frames of coming wholly into view,
    // its corners where they are, and no longer tracked once it is gone.
    void FindInEveryView(std::size_t index, std::initializer_list<float> distances)
    {
        camera->SetBackdrop(testing_support::PhotoScene(0));
        for (const float distance : distances)
            for (const float yaw : {0.0f, 30.0f, 45.0f}) {
                const std::string view = std::to_string(distance) + " m, " + std::to_string(yaw) + " degrees";
                const rt::Pose pose = Facing({0.0f, 0.0f, distance}, yaw);
                const std::size_t placed = camera->Place(posters[index], pose, kPoster);
                int frames = 0;
                while (frames < 3 && !Tracking(index)) {
                    Tick();
                    ++frames;
                }
                ASSERT_TRUE(Tracking(index)) << view;
                EXPECT_LE(Error(index, pose), yaw == 0.0f ? 2.0f : 4.0f) << view;
                camera->Remove(placed);
                Tick();
                EXPECT_FALSE(Tracking(index)) << view;
            }
    }

    std::vector<rt::Texture> posters;
};

TEST_F(PhotographTest, APosterIsFoundInEveryViewWithThreePicturesInTheLibrary)
{
    AddPosters(3);
    FindInEveryView(2, {0.3f, 0.6f, 1.0f, 1.5f});
}

TEST_F(PhotographTest, APosterIsFoundInEveryViewWithTwentyPicturesInTheLibrary)
{
    AddPosters(testing_support::kPhotoPosters);
    FindInEveryView(testing_support::kPhotoPosters - 4, {0.3f, 0.6f, 1.0f, 1.5f});
}

TEST_F(PhotographTest, ScenesWithoutAPosterShowNone)
{
    AddPosters(testing_support::kPhotoPosters);
    for (std::size_t scene = 0; scene < testing_support::kPhotoScenes; ++scene) {
        camera->SetBackdrop(testing_support::PhotoScene(scene));
        for (int frame = 0; frame < 3; ++frame) {
            camera->devicePose.rotation = glm::angleAxis(glm::radians(2.0f * static_cast<float>(frame)), glm::vec3(0, 1, 0));
            Tick();
        }
    }
    EXPECT_TRUE(reports.empty());
}

// Seen 50 to 55 degrees off-axis a poster's features are few and foreshortened: it may be
// missed, but whenever it is reported as tracked its pose is the true one.
TEST_F(PhotographTest, SteepViewsAreTrackedRightOrNotAtAll)
{
    AddPosters(3);
    camera->SetBackdrop(testing_support::PhotoScene(1));
    for (const float yaw : {50.0f, -52.0f, 55.0f})
        for (const float distance : {0.45f, 0.7f}) {
            const std::size_t placed = camera->Place(posters[1], Facing({0.0f, 0.0f, distance}, yaw), kPoster);
            for (int frame = 0; frame < 6; ++frame) {
                // Drifting sideways a few millimetres a frame.
                const rt::Pose pose = Facing({0.004f * static_cast<float>(frame), 0.0f, distance}, yaw, 5.0f);
                camera->Move(placed, pose);
                Tick();
                if (Tracking(1)) { EXPECT_LE(Error(1, pose), 6.0f) << yaw << " degrees, " << distance << " m, frame " << frame; }
            }
            camera->Remove(placed);
            Tick();
        }
}

// Seen first 55 and 62 degrees off-axis, through a phone's camera in shop light: found within
// three frames and placed right. No angle is refused as such; what is reported is what the
// features, the pose and the next frame agree on.
TEST_F(PhotographTest, APosterFirstSeenSteeplyThroughAPhonesCameraIsFoundRight)
{
    AddPosters(3);
    camera->SetBackdrop(rt::Illuminated(testing_support::PhotoScene(2), {1.15f, 1.0f, 0.75f}));
    camera->degradation = {.exposure = 0.8f, .readNoise = 2.0f, .shotNoise = 6.0f, .jpegQuality = 80};
    for (const float yaw : {55.0f, -62.0f}) {
        const rt::Pose pose = Facing({0.02f, 0.0f, 0.4f}, yaw);
        const std::size_t placed = camera->Place(rt::Illuminated(posters[2], {1.15f, 1.0f, 0.75f}, 0.3f), pose, kPoster);
        Tick(3);
        ASSERT_TRUE(Tracking(2)) << yaw << " degrees";
        EXPECT_LE(Error(2, pose), 4.0f) << yaw << " degrees";
        camera->Remove(placed);
        Tick();
    }
}

TEST_F(PhotographTest, APosterFoundAndTurnedSteeplyAwayIsTrackedRightOrNotAtAll)
{
    AddPosters(3);
    camera->SetBackdrop(testing_support::PhotoScene(1));
    camera->Place(posters[1], Facing({0.0f, 0.0f, 0.6f}, 35.0f), kPoster);
    Tick();
    ASSERT_TRUE(Tracking(1));
    int tracked = 0;
    for (float yaw = 37.0f; yaw <= 55.0f; yaw += 2.0f) {
        const rt::Pose pose = Facing({0.0f, 0.0f, 0.6f}, yaw);
        camera->Move(0, pose);
        Tick();
        if (Tracking(1)) {
            ++tracked;
            EXPECT_LE(Error(1, pose), 6.0f) << yaw << " degrees";
        }
    }
    // Found nearer the axis, it is followed at least as far as 45 degrees.
    EXPECT_GE(tracked, 5);
}

TEST_F(PhotographTest, APosterLostIsLimitedOnceWithItsPoseAndFoundAgain)
{
    AddPosters(3);
    camera->SetBackdrop(testing_support::PhotoScene(2));
    const rt::Pose pose = Facing({0.02f, 0.0f, 0.6f}, 10.0f);
    const std::size_t placed = camera->Place(posters[0], pose, kPoster);
    const rt::Texture cover = testing_support::FlatPicture();

    struct Loss {
        const char* what;
        std::function<void()> lose, undo;
    };
    std::size_t covering = 0;
    const Loss losses[] = {
        {"covered", [&] { covering = camera->Place(cover, Facing({0.02f, 0.0f, 0.5f}), 0.6f); },
         [&] { camera->Remove(covering); }},
        {"turned away", [&] { camera->Move(placed, Facing(pose.position, 190.0f)); }, [&] { camera->Move(placed, pose); }},
        {"out of view", [&] { camera->Move(placed, Facing({1.5f, 0.0f, 0.6f})); }, [&] { camera->Move(placed, pose); }},
    };
    for (const Loss& loss : losses) {
        Tick(3);
        ASSERT_TRUE(Tracking(0)) << loss.what;
        const glm::vec3 seenAt = tracker->Find(0)->transform().position();
        const std::size_t before = reports.size();
        loss.lose();
        Tick(3);
        ASSERT_EQ(reports.size(), before + 1) << loss.what;
        EXPECT_EQ(reports.back().updatedStates, std::vector<TrackingState>{TrackingState::Limited}) << loss.what;
        EXPECT_EQ(tracker->Find(0)->transform().position(), seenAt) << loss.what;
        loss.undo();
        Tick(3);
        EXPECT_TRUE(Tracking(0)) << loss.what;
    }
}

// Two posters of one series: the second is the first with its middle quarter from another
// photograph. Swapped for each other where they hang, each is seen as itself, never both.
TEST_F(PhotographTest, PostersOfOneLayoutSwappedInPlaceAreToldApart)
{
    const std::vector<rt::Texture> photographs = testing_support::PhotoPosters(2);
    rt::Texture series = photographs[0];
    series.name = "series";
    const int from = series.width / 4, to = 3 * series.width / 4;
    for (int y = from; y < to; ++y)
        for (int x = from; x < to; ++x)
            for (int c = 0; c < 4; ++c) {
                const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(series.width) + static_cast<std::size_t>(x)) * 4 +
                                       static_cast<std::size_t>(c);
                series.pixels[at] = photographs[1].pixels[at];
            }
    posters = {photographs[0], series};
    ASSERT_EQ(Add(posters[0], "first", kPoster), rt::AddReferenceImageJobStatus::Success);
    ASSERT_EQ(Add(posters[1], "second", kPoster), rt::AddReferenceImageJobStatus::Success);
    camera->SetBackdrop(testing_support::PhotoScene(2));
    const rt::Pose pose = Facing({0.0f, 0.0f, 0.6f}, 10.0f);
    std::size_t placed = camera->Place(posters[0], pose, kPoster);
    for (const std::size_t shown : {0, 1, 0}) {
        camera->Remove(placed);
        placed = camera->Place(posters[shown], pose, kPoster);
        Tick(3);
        EXPECT_TRUE(Tracking(shown)) << "poster " << shown;
        EXPECT_FALSE(Tracking(1 - shown)) << "poster " << shown;
    }
}

// The camera shaking 2 to 5 pixels a frame, each frame smeared along its motion: the poster
// is followed throughout, without a search of the library every frame.
TEST_F(PhotographTest, AShakenBlurredPosterIsFollowed)
{
    AddPosters(3);
    tracker->requestedMaxNumberOfMovingImages = 1;
    camera->SetBackdrop(testing_support::PhotoScene(0));
    const rt::Pose pose = Facing({0.0f, 0.0f, 0.6f}, 15.0f);
    camera->Place(posters[2], pose, kPoster);
    Tick();
    ASSERT_TRUE(Tracking(2));
    const float degreesPerPixel = glm::degrees(1.0f / camera->intrinsics().fy);
    const glm::vec2 shakes[] = {{3, 1}, {-4, 2}, {2, -3}, {-5, 0}, {4, 3}, {-2, -4}};
    glm::vec2 turned{0.0f};
    for (int frame = 0; frame < 18; ++frame) {
        const glm::vec2 shake = shakes[frame % 6];
        turned += shake * degreesPerPixel;
        camera->devicePose.rotation = glm::angleAxis(glm::radians(turned.x), glm::vec3(0, 1, 0)) *
                                      glm::angleAxis(glm::radians(turned.y), glm::vec3(1, 0, 0));
        camera->degradation.motionBlur = shake;
        Tick();
        ASSERT_TRUE(Tracking(2)) << "frame " << frame;
        EXPECT_LE(Error(2, pose), 4.0f) << "frame " << frame;
    }
    EXPECT_LE(backend->framesSearched(), 4);
}

// A 0.3 m poster 3 m away spans about 42 pixels: through a phone's camera the frame has next
// to no corners of it at its own scale, and the middle of the frame is searched again at twice
// its size. (The second poster, whose detail is finest, is not found this far.)
TEST_F(PhotographTest, AFarPosterIsFoundWithinThreeFrames)
{
    AddPosters(3);
    camera->SetBackdrop(testing_support::PhotoScene(1));
    camera->degradation = {.exposure = 0.9f, .readNoise = 2.0f, .shotNoise = 6.0f, .jpegQuality = 80};
    for (const std::size_t index : {std::size_t{0}, std::size_t{2}}) {
        const rt::Pose pose = Facing({0.1f, -0.05f, 3.0f}, 0.0f, 3.0f);
        const std::size_t placed = camera->Place(posters[index], pose, kPoster);
        Tick(3);
        EXPECT_TRUE(Tracking(index)) << "poster " << index;
        if (Tracking(index)) { EXPECT_LE(Error(index, pose), 4.0f) << "poster " << index; }
        camera->Remove(placed);
        Tick();
    }
}

// A poster 2.6 m away is found on a couple of dozen features over a small part of it: too few to
// take one frame's word for by their number, but its aligned pixels put its corners where its
// features do, and it is reported in the first frame that shows it, and right.
TEST_F(PhotographTest, AFarPosterWhosePixelsAgreeWithItsFeaturesIsReportedAtOnce)
{
    AddPosters(2);
    camera->SetBackdrop(testing_support::PhotoScene(1));
    camera->degradation = {.exposure = 0.9f, .readNoise = 2.0f, .shotNoise = 6.0f, .jpegQuality = 80, .seed = 37};
    const rt::Pose pose = Facing({0.26f, 0.04f, 2.6f}, 0.0f, 3.0f);
    camera->Place(posters[0], pose, kPoster);
    Tick();
    ASSERT_TRUE(Tracking(0));
    EXPECT_LE(Error(0, pose), 2.0f);
}

// A 0.25 m poster 1 m away, smeared by 9 pixels along its diagonal, through a phone's camera:
// its features and its aligned pixels each place it several pixels off, each its own way, while
// both fit their many inliers well enough. One frame's word is then not taken: it is reported
// once another frame's features find it where it flowed, and never twice as far off as a
// sighting placed right.
TEST_F(PhotographTest, ASmearedPosterIsTrackedRightOrNotAtAll)
{
    constexpr float kSmall = 0.25f;
    const rt::Texture poster = testing_support::PhotoPosters(5)[4];
    ASSERT_EQ(Add(poster, "smeared", kSmall), rt::AddReferenceImageJobStatus::Success);
    camera->SetBackdrop(rt::Illuminated(testing_support::PhotoScene(0), glm::vec3(1.0f)));
    Tick();
    camera->degradation = {.defocus = 0.7f, .motionBlur = {6.408136f, 6.319477f}, .exposure = 1.293664f, .gamma = 1.011752f,
                           .readNoise = 2.0f, .shotNoise = 6.0f, .jpegQuality = 80, .seed = 1964815461};
    const glm::quat facing(0.73670214f, -0.67621738f, 0.0f, 0.0f);  // tipped back 4.8 degrees
    const std::size_t placed =
        camera->Place(rt::Illuminated(poster, glm::vec3(1.0f), 0.2874531f), {{0.083176f, -0.0106092f, 1.0f}, facing}, kSmall);
    for (int frame = 0; frame < 3; ++frame) {
        const rt::Pose pose{{0.083176f + 0.001f * static_cast<float>(frame), -0.0106092f, 1.0f}, facing};
        camera->Move(placed, pose);
        Tick();
        const rt::ARTrackedImage* image = tracker->Find(0);
        if (image && image->trackingState == TrackingState::Tracking) {
            EXPECT_LE(CornerError({image->transform().position(), image->transform().rotation()}, pose, {kSmall, kSmall}), 8.0f)
                << "frame " << frame;
        }
    }
}

// A 0.25 m poster 1 m away, in a library of its own, smeared by 9 pixels through a phone's camera
// in a shop's light, tipped back about 1 degree: the smear wipes out its sharp corners and makes
// others at its smeared edges' ends, which only the features of smeared copies of it find. It is
// placed right within three frames.
using SmearedPosterTest = PhotographTest;

TEST_F(SmearedPosterTest, IsFoundWithinThreeFrames)
{
    constexpr float kSmall = 0.25f;
    const glm::vec3 light(1.1f, 1.05f, 0.9f);
    const glm::vec3 at(0.0235395953f, 0.0262555219f, 1.0f);
    const glm::quat facing(0.711501837f, -0.702684164f, 0.0f, 0.0f);
    const rt::Texture poster = testing_support::PhotoPoster(6);
    ASSERT_EQ(Add(poster, "smeared", kSmall), rt::AddReferenceImageJobStatus::Success);
    camera->SetBackdrop(rt::Illuminated(testing_support::PhotoScene(0), light));
    Tick();
    camera->degradation = {.motionBlur = {-8.9201479f, 1.19622874f}, .exposure = 1.11246991f, .gamma = 0.913600147f,
                           .readNoise = 2.0f, .shotNoise = 6.0f, .jpegQuality = 80, .seed = 472198939};
    const std::size_t placed = camera->Place(rt::Illuminated(poster, light, 0.104469612f), {at, facing}, kSmall);
    bool right = false;
    for (int frame = 0; frame < 3 && !right; ++frame) {
        const rt::Pose pose{at + glm::vec3(0.001f * static_cast<float>(frame), 0.0f, 0.0f), facing};
        camera->Move(placed, pose);
        Tick();
        const rt::ARTrackedImage* image = tracker->Find(0);
        right = image && image->trackingState == TrackingState::Tracking &&
                CornerError({image->transform().position(), image->transform().rotation()}, pose, {kSmall, kSmall}) <= 4.0f;
    }
    EXPECT_TRUE(right);
}

}  // namespace


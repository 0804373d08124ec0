// The session an app drives, without a VM: wrong orders and bad sizes are refused with a clear
// error, camera frames keep their luminance whatever the row stride and carry the device pose
// given before them, a traced session writes its trace and the screenshots asked for and lets go
// of the process's hooks, and a stopped session lets the next one start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/app_session.h"
#include "app/yuv_camera.h"
#include "runtime/ar/pose.h"
#include "runtime/core/platform_log.h"
#include "runtime/host/host_bridge.h"
#include "support/temp_dir.h"

namespace app_tests {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each case gives one size description to the static check and compares the text it returns, so no
// camera object is needed.
TEST(YuvCamera, SizeProblems)
{
    struct Case {
        std::size_t bytes;
        int width, height, rowStride;
        const char* problem;  // "" when the frame is taken
    };
    // Only the luminance rows must fit, and the last of them needs no padding. For 640x480 at
    // stride 704 that is 704 * 479 + 640 = 337,856 bytes, so one byte fewer is refused. The
    // 9000-wide case passes 1u << 30 bytes so that the width, not a short buffer, is what gets
    // refused.
    const Case cases[] = {
        {640 * 480 * 3 / 2, 640, 480, 640, ""},
        {704 * 479 + 640, 640, 480, 704, ""},  // the last padded row may end at the width
        {704 * 479 + 639, 640, 480, 704, "fewer than the"},
        {640 * 480 - 1, 640, 480, 640, "fewer than the"},
        {100, 0, 480, 640, "is not between 1 and"},
        {100, 640, -1, 640, "is not between 1 and"},
        {1u << 30, 9000, 10, 9000, "is not between 1 and"},
        {640 * 480, 640, 480, 600, "less than the width"},
    };
    for (const Case& c : cases) {
        const std::string problem = app::YuvCamera::SizeProblem(c.bytes, c.width, c.height, c.rowStride);
        // An empty expectation needs exact equality, because HasSubstr("") would match any message
        // and let a wrongly refused size pass.
        if (*c.problem == '\0') EXPECT_EQ(problem, "") << c.width << "x" << c.height << " stride " << c.rowStride;
        else EXPECT_THAT(problem, HasSubstr(c.problem)) << c.width << "x" << c.height << " stride " << c.rowStride;
    }
}

TEST(YuvCamera, KeepsTheNewestLuminanceWithoutThePadding)
{
    app::YuvCamera camera;
    rt::CameraFrame frame;
    // With nothing put yet there is no frame to hand over.
    EXPECT_FALSE(camera.NextFrame(frame));
    const int width = 4, height = 3, stride = 6;
    // 6 * 3 luminance bytes with padding plus 6 chroma bytes make 24. All start as 0xEE (238), far
    // above the largest pixel value of 23, so padding or chroma copied by mistake shows up in the
    // grey picture.
    std::vector<std::uint8_t> yuv(stride * height + width * height / 2, 0xEE);
    // The tens digit is the row and the units digit the column: x = 3, y = 2 gives 23, stored at
    // index 2 * 6 + 3 = 15. The two padding bytes of each row keep 0xEE.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) yuv[y * stride + x] = static_cast<std::uint8_t>(10 * y + x);
    camera.Put(yuv, width, height, stride);
    ASSERT_TRUE(camera.NextFrame(frame));
    EXPECT_EQ(frame.grey, (std::vector<std::uint8_t>{0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}));
    EXPECT_EQ(frame.width, width);
    // The principal point is the picture's centre, 4 / 2 = 2 and 3 / 2 = 1.5, taken from the width
    // and not from the stride of 6.
    EXPECT_FLOAT_EQ(frame.intrinsics.cx, 2.0f);
    EXPECT_FLOAT_EQ(frame.intrinsics.cy, 1.5f);
    EXPECT_GT(frame.intrinsics.fy, 0.0f);
    EXPECT_FALSE(camera.NextFrame(frame)) << "a frame is handed over once";
}

TEST(YuvCamera, PoseProblems)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        rt::Pose pose;
        const char* problem;  // "" when the pose is taken
    };
    // Rotations are written w first. A length of 1.0005 passes and 0.99 does not, so the tolerance
    // lies between 0.0005 and 0.01. The position and the rotation are each tried with a value that
    // is not finite.
    const Case cases[] = {
        {{{0.5f, -1, 2}, glm::angleAxis(1.0f, glm::vec3(0, 1, 0))}, ""},
        {{{0, 0, 0}, {1.0005f, 0, 0, 0}}, ""},  // single-precision rounding is let through
        {{{nan, 0, 0}, {1, 0, 0, 0}}, "not finite"},
        {{{0, 0, inf}, {1, 0, 0, 0}}, "not finite"},
        {{{0, 0, 0}, {1, 0, nan, 0}}, "not finite"},
        {{{0, 0, 0}, {0, 0, 0, 0}}, "has length 0.000000, not 1"},
        {{{0, 0, 0}, {90, 0, 30, 0}}, "not 1"},
        {{{0, 0, 0}, {0.99f, 0, 0, 0}}, "not 1"},
    };
    for (const Case& c : cases) {
        const std::string problem = app::YuvCamera::PoseProblem(c.pose);
        if (*c.problem == '\0') EXPECT_EQ(problem, "") << c.pose.rotation.w;
        else EXPECT_THAT(problem, HasSubstr(c.problem)) << c.pose.rotation.w;
    }
}

TEST(YuvCamera, FramesCarryThePoseSetBeforeThem)
{
    app::YuvCamera camera;
    // 16 luminance and 8 chroma bytes for a 4x4 frame whose stride equals its width. The content
    // does not matter here, only the pose that comes with it.
    const std::vector<std::uint8_t> yuv(4 * 4 * 3 / 2, 0);
    rt::CameraFrame frame;
    camera.Put(yuv, 4, 4, 4);
    ASSERT_TRUE(camera.NextFrame(frame));
    EXPECT_EQ(frame.devicePose.position, glm::vec3(0.0f)) << "the origin until a pose is given";
    EXPECT_EQ(frame.devicePose.rotation, glm::quat(1, 0, 0, 0));
    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    // The scaled rotation has length 1.0004, close enough to be taken but not exactly 1, so the
    // check below can tell whether it was normalised. The pose is set before the Put whose frame
    // must carry it.
    camera.SetDevicePose({{0.1f, 1.5f, -2.0f}, turned * 1.0004f});
    camera.Put(yuv, 4, 4, 4);
    ASSERT_TRUE(camera.NextFrame(frame));
    EXPECT_EQ(frame.devicePose.position, glm::vec3(0.1f, 1.5f, -2.0f));
    EXPECT_NEAR(glm::length(frame.devicePose.rotation), 1.0f, 1e-6f) << "normalised";
    // Length alone would accept any unit rotation. A dot product of 1 with the unscaled quaternion
    // shows that the direction was kept.
    EXPECT_NEAR(glm::dot(frame.devicePose.rotation, turned), 1.0f, 1e-6f);
}

class AppSessionTest : public ::testing::Test {
protected:
    // The session gets a temporary folder of its own with the test content linked in as content,
    // so a test can add deploy.json, traces or pictures next to it without touching the shared
    // content.
    AppSessionTest() { std::filesystem::create_directory_symlink(ARHUNT_TEST_CONTENT, files.path() / "content"); }

    app::SessionSettings Settings(int width = 720, int height = 1280) const
    {
        return {files.path(), width, height, rt::AudioBackend::Silent};
    }
    // The pointer lets a test hold one session while it tries to start another. A refused start
    // comes out of here as the constructor's exception.
    std::unique_ptr<app::AppSession> Start()
    {
        return std::make_unique<app::AppSession>(Settings(), std::make_shared<rt::NullHostBridge>());
    }

    // googletest builds a new fixture for each test, so files left by one test are not seen by the
    // next.
    testing_support::TempDir files;
};

TEST_F(AppSessionTest, RefusesBadStartValues)
{
    auto host = std::make_shared<rt::NullHostBridge>();
    EXPECT_THROW(app::AppSession(Settings(0, 1280), host), std::invalid_argument);
    EXPECT_THROW(app::AppSession(Settings(720, -5), host), std::invalid_argument);
    testing_support::TempDir empty;
    try {
        app::AppSession session({empty.path(), 720, 1280, rt::AudioBackend::Silent}, host);
        // FAIL returns from the test, so the catch below is reached only when the constructor
        // throws.
        FAIL() << "a files folder without content started";
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), HasSubstr("has no content/Scenes/Main.scene.json"));
    }
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // session reads it.
    std::ofstream(files.path() / "deploy.json") << "not json";
    try {
        app::AppSession session(Settings(), host);
        // This failure is a std::runtime_error, which std::invalid_argument does not derive from,
        // so a complaint about the start values would not be caught here.
        FAIL() << "unreadable deployment settings were taken";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("the deployment settings"));
    }
    // Without this removal the last start would fail on the same bad file and say nothing about
    // what the failed starts left behind.
    std::filesystem::remove(files.path() / "deploy.json");
    EXPECT_NO_THROW(Start()) << "a failed start leaves the next one free";
}

TEST_F(AppSessionTest, RefusesCallsInTheWrongOrder)
{
    auto session = Start();
    EXPECT_THROW(Start(), app::OrderError) << "two sessions at once";
    session->Frame(1'000'000);
    EXPECT_THROW(session->Frame(1'000'000), std::invalid_argument) << "a frame time that does not advance";
    EXPECT_THROW(session->SurfaceChanged(0, 10), std::invalid_argument);
    // The cast passes a number the session must refuse as an action. The finger number and the
    // position are ordinary, so only the action can be at fault.
    EXPECT_THROW(session->Touch(static_cast<app::TouchAction>(7), 0, 1, 1), std::invalid_argument);
    EXPECT_THROW(session->Touch(app::TouchAction::Down, -1, 1, 1), std::invalid_argument);
    // 640x480 needs 307,200 luminance bytes, so 100 is far too few.
    const std::vector<std::uint8_t> small(100);
    EXPECT_THROW(session->CameraFrame(small, 640, 480, 640), std::invalid_argument);
    EXPECT_THROW(session->SendMessage("", "x"), std::invalid_argument);
    // The quaternion has length 2, and the session refuses it when the pose is given, not at the
    // next frame.
    EXPECT_THROW(session->DevicePose({{0, 0, 0}, {2, 0, 0, 0}}), std::invalid_argument);

    // A new session is already running, so there is no pause to end.
    EXPECT_THROW(session->Resume(), app::OrderError);
    session->Pause();
    EXPECT_THROW(session->Pause(), app::OrderError);
    // The time is later than the last accepted frame's, so only the pause can be the reason for
    // the refusal.
    EXPECT_THROW(session->Frame(2'000'000), app::OrderError) << "a frame while paused";
    session->Resume();
    // After a pause the frame clock may start anywhere.
    session->Frame(500);
    session->Stop();
    // Stopping twice is allowed, unlike pausing twice.
    session->Stop();
    EXPECT_THROW(session->Frame(3'000'000), app::OrderError);
    EXPECT_THROW(session->SendMessage("CallAppFun", "u;d;t;e"), app::OrderError);
    EXPECT_THROW(session->Pause(), app::OrderError);
    EXPECT_THROW(session->DevicePose({}), app::OrderError);
    // The stopped session object still exists here, so it is Stop and not the destructor that
    // makes room for the next one.
    EXPECT_NO_THROW(Start()) << "a stopped session lets the next one start";
}

TEST_F(AppSessionTest, TicksOnceForEachFrameTime)
{
    auto session = Start();
    for (int i = 1; i <= 20; ++i) session->Frame(i * 16'666'667LL);
    session->Stop();
    // Each frame waits for the one before it to be taken, so none is merged into the next.
    EXPECT_GE(session->framesTicked(), 19);
    // Stop follows the twentieth Frame at once, so the last tick may be missing, but there are
    // never more ticks than frames.
    EXPECT_LE(session->framesTicked(), 20);
}

std::string ReadFile(const std::filesystem::path& file)
{
    // Binary mode keeps the PNG bytes as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(AppSessionTest, TracesTheRunAndWritesTheScreenshotsAsked)
{
    auto settings = Settings();
    // The trace's folder does not exist, so the session refuses to start. That start must also
    // leave nothing behind, or the valid one below would be refused.
    settings.trace = files.path() / "no-such-folder" / "trace.jsonl";
    EXPECT_THROW(app::AppSession(settings, std::make_shared<rt::NullHostBridge>()), std::invalid_argument);

    settings.trace = files.path() / "trace.jsonl";
    auto session = std::make_unique<app::AppSession>(settings, std::make_shared<rt::NullHostBridge>());
    EXPECT_THROW(session->Screenshot(""), std::invalid_argument);
    // Asked for before any frame, so the first one supplies the picture. Its trace name "first" is
    // the file name without the extension.
    session->Screenshot(files.path() / "first.png");
    // The third frame is taken only once the first has ticked and its screenshot is written.
    for (int i = 1; i <= 3; ++i) session->Frame(i * 16'666'667LL);
    session->Stop();
    EXPECT_THROW(session->Screenshot(files.path() / "late.png"), app::OrderError);
    // Written after Stop while the session object still exists, so the line stays out of the trace
    // only if Stop removes the hook.
    rt::PlatformLog::Write("after the session");

    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the three characters
    // from index 1.
    EXPECT_EQ(ReadFile(files.path() / "first.png").substr(1, 3), "PNG");
    const std::string trace = ReadFile(settings.trace);
    EXPECT_THAT(trace, HasSubstr(R"("kind":"screenshot","name":"first","file":")"));
    EXPECT_THAT(trace, HasSubstr(R"("width":720,"height":1280})"));
    // The first frame time of 16'666'667 ns is about 0.0167 s, so matching up to 0.016 leaves the
    // printed precision open.
    EXPECT_THAT(trace, HasSubstr(R"({"frame":1,"t":0.016)")) << "a frame's lines carry its number and time";
    EXPECT_THAT(trace, HasSubstr(R"("kind":"log")"));
    EXPECT_THAT(trace, Not(HasSubstr("after the session"))) << "the log hook went with the session";
    EXPECT_NO_THROW(Start()) << "a traced session lets the next one start";
}

}  // namespace
}  // namespace app_tests

/*
 * Drives CaptureScreenshotMgr from its file names through to the calls it makes to the host. The
 * fixture installs a recording host bridge and points the persistent path into a temporary folder,
 * so pictures land in "snapbox" under it. A capture is requested on the main loop, encoded on the
 * worker and handed back over later ticks, after which three host calls are on record.
 * ExpectAnnounced checks those calls and then clears them, so each round of a looping test starts
 * counting from zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "module/services/capture_screenshot_mgr.h"
#include "runtime/assets/texture.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"
#include "runtime/draw/gl/egl_context.h"
#include "runtime/draw/renderer.h"
#include "runtime/host/host_bridge.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect_transform.h"
#include "support/boot_fixture.h"
#include "support/busy_worker.h"
#include "support/recording_host_bridge.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using arhunt::CaptureScreenshotMgr;

// std::tm counts years from 1900 and months from 0, so At(2023, 4, ...) stores 123 and 3. The
// fields not set here stay zero.
std::tm At(int year, int month, int day, int hour, int minute, int second)
{
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST(CaptureScreenshotNames, SixNumbersWithoutPaddingAndTheFolderOfThePersistentPath)
{
    struct Case {
        std::tm time;
        const char* digits;
    };
    const Case times[] = {
        {At(2023, 4, 5, 9, 7, 3), "202345973"},
        // Month 11 and day 1, or month 1 and day 11: the same digits.
        {At(2023, 11, 1, 10, 2, 5), "20231111025"},
        {At(2023, 1, 11, 10, 2, 5), "20231111025"},
        {At(2024, 12, 31, 23, 59, 59), "20241231235959"},
        {At(2024, 1, 1, 0, 0, 0), "202411000"},
    };
    CaptureScreenshotMgr mgr;
    for (const auto& c : times) {
        // The lambda holds the loop's own reference, so it must be replaced in each round before
        // GetCurTime reads it.
        mgr.localTime = [&] { return c.time; };
        EXPECT_EQ(mgr.GetCurTime(), c.digits);
    }

    // The path is cut at the first "Android" and "snapbox/" is appended: "/a/Android/b/Android/c"
    // keeps only "/a/". A path without that word gives an empty folder instead of a fallback.
    const std::pair<const char*, const char*> folders[] = {
        {"/storage/emulated/0/Android/data/com.x/files", "/storage/emulated/0/snapbox/"},
        {"/a/Android/b/Android/c", "/a/snapbox/"},
        {"Android/data", "snapbox/"},
        {"/home/user/.local/share/arhunt", ""},
    };
    for (const auto& [persistent, folder] : folders) EXPECT_EQ(CaptureScreenshotMgr::PictureFolder(persistent), folder);
}

// Records every host call; each succeeds.
class CaptureScreenshotTest : public BootFixture {
protected:
    CaptureScreenshotTest()
    {
        rt::HostBridge::Install(bridge);
        previousFolder = rt::PersistentData::Folder();
        // PictureFolder cuts this path just before "Android", which leaves the temporary folder
        // plus "snapbox/". That is why folder is set to the same place on the next line.
        rt::PersistentData::SetFolder(dir.path() / "Android/data/arhunt/files");
        folder = dir.path() / "snapbox";
    }
    ~CaptureScreenshotTest() override
    {
        // The bridge and the persistent folder are process-wide, so both are put back before the
        // next test runs.
        rt::HostBridge::Install(nullptr);
        rt::PersistentData::SetFolder(previousFolder);
    }
    CaptureScreenshotMgr* AddManager(bool isUi)
    {
        auto* mgr = app.CreateObject("Screenshots")->AddComponent<CaptureScreenshotMgr>();
        mgr->isUi = isUi;
        // A fixed clock makes file names predictable: the prefix "shot" gives "shot202345973.jpg".
        mgr->localTime = [] { return At(2023, 4, 5, 9, 7, 3); };
        return mgr;
    }
    // The scanner's two calls and the host's, for a file in the picture folder.
    void ExpectAnnounced(const std::string& file)
    {
        // The size is asserted before any indexing. A failed ASSERT leaves only this helper,
        // before the clear() at its end, and the calling test carries on.
        ASSERT_EQ(bridge->calls.size(), 3u);
        EXPECT_EQ(bridge->calls[0].className, "android.media.MediaScannerConnection");
        EXPECT_EQ(bridge->calls[0].kind, rt::HostCallKind::Construct);
        ASSERT_EQ(bridge->calls[0].values.size(), 2u);
        EXPECT_EQ(bridge->calls[0].values[0].kind, rt::HostValue::Kind::StaticField);
        EXPECT_EQ(bridge->calls[0].values[0].text, "arhunt.host.PlayerActivity");
        EXPECT_EQ(bridge->calls[0].values[0].field, "currentActivity");
        EXPECT_EQ(bridge->calls[1].method, "scanFile");
        EXPECT_EQ(bridge->calls[1].kind, rt::HostCallKind::Static);
        ASSERT_EQ(bridge->calls[1].values.size(), 4u);
        // The scanner is given the folder with a trailing slash, not the picture. The full path of
        // the file goes only to the host, in the third call.
        EXPECT_EQ(bridge->calls[1].values[1].texts, std::vector<std::string>{folder.string() + "/"});
        EXPECT_EQ(bridge->calls[1].values[2].kind, rt::HostValue::Kind::Null);
        EXPECT_EQ(bridge->calls[2].className, "arhunt.host.MainActivity");
        EXPECT_EQ(bridge->calls[2].method, "OnAppFinished");
        EXPECT_EQ(bridge->calls[2].args, std::vector<std::string>{(folder / file).string()});
        bridge->calls.clear();
    }
    // Every file under the temporary folder, relative to it.
    std::vector<std::string> FilesWritten() const
    {
        std::vector<std::string> files;
        // Directories are skipped, so an empty snapbox folder counts as nothing written. Iteration
        // order is unspecified, which is harmless while the tests expect one file at most.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), dir.path()).string());
        return files;
    }

    testing_support::TempDir dir;
    fs::path folder;
    fs::path previousFolder;
    std::shared_ptr<testing_support::RecordingHostBridge> bridge = std::make_shared<testing_support::RecordingHostBridge>();
};

TEST_F(CaptureScreenshotTest, CameraOnlyLeavesOutTheUiAndTheWholeScreenShowsIt)
{
    std::string error;
    auto context = rt::EglHeadlessContext::Open(error);
    // Without a usable context the test ends here as skipped, not failed.
    if (!context) GTEST_SKIP() << "no headless OpenGL ES 3: " << error;
    ASSERT_TRUE(app.Service<rt::Renderer>().Use(std::move(context)));
    app.screen().width = 40;
    app.screen().height = 60;
    rt::SceneObject* canvas = app.CreateObject("Canvas");
    canvas->AddComponent<rt::Canvas>();
    rt::SceneObject* node = app.CreateObject("Panel", canvas);
    auto* rect = node->AddComponent<rt::RectTransform>();
    rect->anchorMin = glm::vec2(0.0f, 0.5f);  // the upper half of the screen
    rect->anchorMax = glm::vec2(1.0f);
    rect->sizeDelta = glm::vec2(0.0f);
    auto* panel = node->AddComponent<rt::Image>();
    panel->color = {1, 0, 0, 1};
    // The module does not create the picture folder, so the test has to, or the write would fail.
    ASSERT_TRUE(fs::create_directories(folder));

    const std::string file = "shot202345973.jpg";
    auto upper = [&] {
        const auto bytes = rt::Files::ReadAllBytes(folder / file);
        // A missing file gives -1 in each channel. That fails the red case here, and the file list
        // check below catches it in the other cases.
        if (!bytes) return glm::ivec4(-1);
        // The name ends in .jpg but the bytes are PNG. Offset 25 is 8 signature bytes, 8 for the
        // chunk's length and type, 8 for width and height, and 1 for the bit depth.
        EXPECT_EQ((*bytes)[25], 2) << "PNG colour type 2: RGB without alpha";
        const auto picture = rt::Texture::Decode(*bytes);
        EXPECT_EQ(picture->width, 40);
        // Column 20 of row 10, four bytes per pixel: (10 * 40 + 20) * 4 = 1680. Of 60 rows counted
        // from the top, row 10 lies inside the panel's upper half.
        const auto* p = &picture->pixels[(10 * 40 + 20) * 4];
        return glm::ivec4(p[0], p[1], p[2], p[3]);
    };
    struct Case {
        bool isUi;
        glm::vec4 panel;
        bool red;
    };
    // The second whole-screen capture in the same second overwrites the first.
    const Case cases[] = {{false, {1, 0, 0, 1}, false}, {true, {1, 0, 0, 1}, true}, {true, {0, 0, 1, 1}, false}};
    // The first case keeps the panel red but expects no red, since the camera-only picture leaves
    // the UI out. The third turns it blue, which proves the older file was replaced and not kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isUi);
        panel->color = c.panel;
        auto* mgr = AddManager(c.isUi);
        {
            // While the worker is busy the picture waits for it: nothing is encoded on the main loop.
            testing_support::BusyWorker busy(app);
            mgr->CaptureScreenshot("shot");
            for (int i = 0; i < 4; ++i) app.Tick(1.0f / 60);
            EXPECT_TRUE(bridge->calls.empty()) << "the picture is encoded on the worker";
        }
        // The encoding finishes in wall-clock time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Three calls mean the picture is written and announced. Each round waits up to 50 ms for
        // the worker and then ticks, because the result is taken over on the main loop. After 20
        // seconds the loop gives up and the checks below report what is absent.
        while (bridge->calls.size() < 3 && std::chrono::steady_clock::now() < end) {
            app.worker().WaitForHandOver(std::chrono::milliseconds(50));
            app.Tick(1.0f / 60);
        }
        const glm::ivec4 pixel = upper();
        EXPECT_EQ(pixel.r > 200 && pixel.g < 50 && pixel.b < 50, c.red) << pixel.r << "," << pixel.g << "," << pixel.b;
        if (c.panel.b > 0.5f) {
            EXPECT_GT(pixel.b, 200);
        }
        EXPECT_EQ(FilesWritten(), std::vector<std::string>{"snapbox/" + file});
        ExpectAnnounced(file);
        // Each case gets a manager of its own, so the old one goes before the next is added under
        // the same object name.
        app.Destroy(&mgr->sceneObject());
    }
}

TEST_F(CaptureScreenshotTest, TheHostsMessageTakesAPictureUnderItsPrefix)
{
    AddManager(false);
    // The message names the object, the method and its one text argument, which becomes the file
    // prefix: "host" leads to "host202345973.jpg" in the log line below.
    app.PostHostMessage("Screenshots", "CaptureScreenshot", "host");
    for (int i = 0; i < 4; ++i) app.Tick(1.0f / 60);
    // Nothing is drawn in this test: the capture task ran and found no picture.
    const auto lines = PlatformLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CutImage: nothing is drawn, no picture for host202345973.jpg"),
              lines.end());
}

TEST_F(CaptureScreenshotTest, APrefixNeverWritesOutsideTheFolder)
{
    ASSERT_TRUE(fs::create_directories(folder));
    auto* mgr = AddManager(false);
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    // Each slash, backslash and NUL becomes one underscore while dots stay, so "../../escape.jpg"
    // is stored as the single name ".._.._escape.jpg". The explicit length 13 keeps the characters
    // after the NUL, which a plain literal would drop.
    const std::pair<std::string, std::string> cases[] = {
        {"../../escape.jpg", ".._.._escape.jpg"},
        {"/etc/x.jpg", "_etc_x.jpg"},
        {"a\\..\\b.jpg", "a_.._b.jpg"},
        {std::string("cut\0/../x.jpg", 13), "cut__.._x.jpg"},
        {"..202345973.jpg", "..202345973.jpg"},
        {"拍照202345973.jpg", "拍照202345973.jpg"},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(stored);
        mgr->SavePic(name, bytes);
        EXPECT_EQ(FilesWritten(), std::vector<std::string>{"snapbox/" + stored});
        EXPECT_EQ(rt::Files::ReadAllBytes(folder / stored), bytes);
        ExpectAnnounced(stored);
        // The file is removed so that the next round's list holds only its own name.
        fs::remove(folder / stored);
    }
}

// A failed write does not stop the sequence: the path and the exception are both logged, and the
// same three host calls follow as after a success.
TEST_F(CaptureScreenshotTest, AFailedWriteIsLoggedAndStillScansAndTellsTheHost)
{
    auto* mgr = AddManager(false);  // no snapbox folder: the module does not make it
    mgr->SavePic("shot1.jpg", std::vector<std::uint8_t>{1});
    EXPECT_TRUE(FilesWritten().empty());
    ExpectAnnounced("shot1.jpg");
    const auto lines = PlatformLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SavePic:" + (folder / "shot1.jpg").string()), lines.end());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("CreateFileInPersistentData-Exception:");
    }));
}

}  // namespace

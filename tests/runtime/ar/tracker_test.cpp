/*
 * Drives the image tracker with a scripted backend and checks which images it reports as added,
 * updated or removed, and in which frame. A test puts pictures into the library, scripts by name
 * and frame number what the backend sees, and advances with Tick, while the fixture collects the
 * reports. Other tests follow the jobs that add pictures: they are prepared on another thread and
 * join the library at a later frame. For these a backend with a gate holds the preparation back
 * until the test opens it.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "runtime/ar/scripted_backend.h"
#include "support/test_pictures.h"
#include "ar_fixture.h"

namespace {

using rt::AddReferenceImageJobStatus;
using rt::TrackingState;
using testing_support::FeatureRichPicture;

// Installs a plain scripted backend before each test; the tests that need the gated one have a
// fixture of their own.
class TrackerTest : public ar_test::ARFixture {
protected:
    void SetUp() override
    {
        backend = std::make_shared<rt::ScriptedBackend>();
        Install(backend);
    }
    std::shared_ptr<rt::ScriptedBackend> backend;
};

// Half a metre ahead. A picture lies in the x-z plane of its pose, and the quarter turn about x
// stands it upright, its +z edge pointing up.
const rt::Pose kAhead{{0.1f, -0.2f, 0.5f}, glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0))};

// A scripted state holds from its frame until the next entry for that name. So A is added at frame
// 3, updated as Tracking at 4 and 5 and as Limited at 6. Adding the pictures takes no frames, so
// the script's numbers count from the first Tick.
TEST_F(TrackerTest, ReportsFollowTheScriptOncePerFrame)
{
    ASSERT_EQ(Add(FeatureRichPicture(1), "A"), AddReferenceImageJobStatus::Success);
    ASSERT_EQ(Add(FeatureRichPicture(2), "B"), AddReferenceImageJobStatus::Success);
    backend->Show("A", kAhead, TrackingState::Tracking, 3);
    backend->Show("A", kAhead, TrackingState::Limited, 6);

    Tick(6);
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reportFrames, (std::vector<std::int64_t>{3, 4, 5, 6}));
    EXPECT_EQ(reports[0].added, std::vector<std::string>{"A"});
    EXPECT_TRUE(reports[0].updated.empty());
    EXPECT_EQ(reports[1].updated, std::vector<std::string>{"A"});
    EXPECT_EQ(reports[1].updatedStates, std::vector<TrackingState>{TrackingState::Tracking});
    EXPECT_EQ(reports[3].updatedStates, std::vector<TrackingState>{TrackingState::Limited});

    const rt::ARTrackedImage* image = tracker->Find(0);
    // Find takes the index in the library, and A was added first.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sceneObject().name, "A");
    EXPECT_NEAR(glm::distance(image->transform().position(), kAhead.position), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::dot(image->transform().rotation(), kAhead.rotation), 1.0f, 1e-6f);
    EXPECT_NEAR(image->size().x, 0.25f, 1e-6f);
    EXPECT_NEAR(image->size().y, 0.25f * 384 / 512, 1e-6f) << "the height follows the picture's aspect";
    EXPECT_EQ(tracker->Find(1), nullptr) << "B was never seen";
}

// Frame 1 adds the image, frame 2 updates it and frame 3 reports it Limited; frames 4 and 5 must
// add no further report.
TEST_F(TrackerTest, AnImageNoLongerSeenIsReportedLimitedOnce)
{
    Add(FeatureRichPicture(1), "A");
    backend->Show("A", kAhead, TrackingState::Tracking, 1);
    backend->Hide("A", 3);
    Tick(5);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reportFrames.back(), 3);
    EXPECT_EQ(reports.back().updatedStates, std::vector<TrackingState>{TrackingState::Limited});
    EXPECT_NEAR(glm::distance(tracker->Find(0)->transform().position(), kAhead.position), 0.0f, 1e-6f)
        << "a lost image keeps its last pose";
}

// The script's frame 1 passes while the tracker is off. The image is still in view when it is
// switched on again, so its first report is an addition, not an update.
TEST_F(TrackerTest, ATrackerSwitchedOffReportsNothing)
{
    Add(FeatureRichPicture(1), "A");
    backend->Show("A", kAhead, TrackingState::Tracking, 1);
    tracker->SetEnabled(false);
    Tick(5);
    EXPECT_TRUE(reports.empty());
    tracker->SetEnabled(true);
    Tick();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].added, std::vector<std::string>{"A"});
}

TEST_F(TrackerTest, TheLibraryCountsOnlyPicturesThatPassValidation)
{
    struct Case {
        const char* what;
        rt::Texture picture;
        float width;
        AddReferenceImageJobStatus status;
    };
    const Case cases[] = {
        {"feature-rich", FeatureRichPicture(7), 0.25f, AddReferenceImageJobStatus::Success},
        {"flat", testing_support::FlatPicture(), 0.25f, AddReferenceImageJobStatus::ErrorInvalidImage},
        {"no width", FeatureRichPicture(8), 0.0f, AddReferenceImageJobStatus::ErrorInvalidImage},
        {"no pixels", rt::Texture{}, 0.25f, AddReferenceImageJobStatus::ErrorInvalidImage},
    };
    // Counts the successes so far, so a refused picture must leave the count as it was.
    std::size_t expected = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(Add(c.picture, c.what, c.width), c.status) << c.what;
        if (c.status == AddReferenceImageJobStatus::Success) ++expected;
        EXPECT_EQ(library->count(), expected) << c.what;
    }
}

// Two good pictures are scheduled around two that are refused. The refused ones take no place in
// the library, so E, scheduled fourth, gets index 1.
TEST_F(TrackerTest, AnAddJobJoinsOnALaterFrameWhenItsPictureIsPrepared)
{
    rt::AddReferenceImageJobState job = library->ScheduleAddImageWithValidationJob(FeatureRichPicture(3), "C", 0.25f);
    // A picture refused on sight still ends at the next frame, not inside the call.
    rt::AddReferenceImageJobState refused = library->ScheduleAddImageWithValidationJob(rt::Texture{}, "D", 0.25f);
    rt::AddReferenceImageJobState flat = library->ScheduleAddImageWithValidationJob(testing_support::FlatPicture(), "F", 0.25f);
    rt::AddReferenceImageJobState second = library->ScheduleAddImageWithValidationJob(FeatureRichPicture(4), "E", 0.25f);
    EXPECT_FALSE(job.jobHandle.IsCompleted());
    EXPECT_FALSE(refused.jobHandle.IsCompleted());
    EXPECT_EQ(job.status(), AddReferenceImageJobStatus::Pending);
    EXPECT_EQ(refused.status(), AddReferenceImageJobStatus::Pending);
    EXPECT_EQ(library->count(), 0u);
    tracker->SetEnabled(false);
    Tick();
    EXPECT_EQ(refused.status(), AddReferenceImageJobStatus::ErrorInvalidImage);
    // Waiting for the last job is enough, as pictures join in the order they were scheduled.
    ASSERT_TRUE(TickUntil([&] { return second.jobHandle.IsCompleted(); })) << "even with the tracker off";
    EXPECT_EQ(job.status(), AddReferenceImageJobStatus::Success);
    EXPECT_EQ(flat.status(), AddReferenceImageJobStatus::ErrorInvalidImage);
    EXPECT_EQ(second.status(), AddReferenceImageJobStatus::Success);
    ASSERT_EQ(library->count(), 2u);
    EXPECT_EQ((*library)[0].name, "C") << "in the order scheduled";
    EXPECT_EQ((*library)[1].name, "E");
    EXPECT_EQ((*library)[1].index, 1u);
}

// A backend whose preparation waits until the test lets it go, to show where it runs.
class GatedBackend : public rt::ScriptedBackend {
public:
    rt::PreparedImage PrepareImage(const rt::Texture& texture, float widthMetres) override
    {
        {
            // Waiting releases the mutex, so the test can call Preparing and Open meanwhile. The
            // thread is noted before the wait, which tells the test that preparation has begun.
            std::unique_lock guard(lock);
            preparing = std::this_thread::get_id();
            wake.wait(guard, [this] { return open; });
        }
        // Runs after the guard is gone, so the real preparation does not hold up the test's calls.
        return ScriptedBackend::PrepareImage(texture, widthMetres);
    }
    void Open()
    {
        {
            // The flag changes under the mutex, so a worker cannot miss the wake-up between
            // testing the flag and going to sleep.
            std::lock_guard guard(lock);
            open = true;
        }
        wake.notify_all();
    }
    // Readies the gate for another picture. Clearing the thread id as well keeps Preparing from
    // answering with the previous picture's worker.
    void Close()
    {
        std::lock_guard guard(lock);
        open = false;
        preparing = {};
    }
    // A default id, which stands for no thread, means that no preparation has begun since the last
    // Close.
    std::thread::id Preparing()
    {
        std::lock_guard guard(lock);
        return preparing;
    }

private:
    // Guards both open and preparing, which the worker and the test's threads share.
    std::mutex lock;
    std::condition_variable wake;
    bool open = false;
    std::thread::id preparing;
};

class TrackerWorkerTest : public ar_test::ARFixture {
protected:
    // The backend's member initializer runs before this body, so Install is given a finished
    // backend.
    TrackerWorkerTest() { Install(backend); }
    // A failed check must not leave the worker waiting: the application's end waits for it.
    ~TrackerWorkerTest() override { backend->Open(); }
    std::shared_ptr<GatedBackend> backend = std::make_shared<GatedBackend>();
};

// The first turn lets frames finish the job, the second calls Complete on the main thread. The
// gate is closed before each picture is scheduled, so neither can be ready early.
TEST_F(TrackerWorkerTest, APictureIsPreparedOffTheMainLoopAndACompleteByHandWaitsForIt)
{
    const std::string names[] = {"joined by a frame", "completed by hand"};
    for (std::size_t turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(names[turn]);
        backend->Close();
        rt::AddReferenceImageJobState job =
            library->ScheduleAddImageWithValidationJob(FeatureRichPicture(3 + static_cast<std::uint32_t>(turn)), names[turn], 0.25f);
        // Frames go on while the picture is being prepared.
        ASSERT_TRUE(TickUntil([&] { return backend->Preparing() != std::thread::id(); }));
        // With the gate shut, further frames must neither finish the job nor change the count.
        Tick(5);
        EXPECT_NE(backend->Preparing(), std::this_thread::get_id());
        EXPECT_FALSE(job.jobHandle.IsCompleted());
        EXPECT_EQ(library->count(), turn);
        // Complete blocks the main thread in the second turn, so another thread has to open the
        // gate or the test would hang. The delay makes it likely that the wait has begun by then.
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            backend->Open();
        });
        if (turn == 1) {
            job.jobHandle.Complete();
            EXPECT_TRUE(job.jobHandle.IsCompleted());
        } else {
            EXPECT_TRUE(TickUntil([&] { return job.jobHandle.IsCompleted(); }));
        }
        // Joined before the next turn, or a late Open could undo its Close. The checks since the
        // thread started are EXPECTs because an ASSERT would return with the thread unjoined,
        // which ends the program.
        opener.join();
        EXPECT_EQ(job.status(), AddReferenceImageJobStatus::Success);
        // Extra frames would show a job completed by hand being added a second time.
        Tick(3);
        ASSERT_EQ(library->count(), turn + 1) << "joined once";
        EXPECT_EQ((*library)[turn].name, names[turn]);
    }
}

// All three pictures come into view in the same frame; with room for two, the third in the library
// is left out.
TEST_F(TrackerTest, NoMoreImagesAreFollowedThanRequested)
{
    tracker->requestedMaxNumberOfMovingImages = 2;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        std::string name = std::to_string(seed);
        name.insert(0, 1, 'P');
        Add(FeatureRichPicture(seed), name);
        backend->Show(name, kAhead, TrackingState::Tracking, 1);
    }
    Tick();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].added, (std::vector<std::string>{"P1", "P2"}));
}

TEST_F(TrackerTest, ReplacingTheLibraryReportsItsImagesRemoved)
{
    Add(FeatureRichPicture(1), "A");
    backend->Show("A", kAhead, TrackingState::Tracking, 1);
    Tick();
    // The reference is taken while the image exists, and it tests false once the object is
    // destroyed.
    const rt::Ref<rt::SceneObject> object(&tracker->Find(0)->sceneObject());
    tracker->SetReferenceLibrary(tracker->CreateRuntimeLibrary());
    Tick();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].removed, std::vector<std::string>{"A"});
    EXPECT_TRUE(reports[1].updated.empty());
    EXPECT_FALSE(object) << "the removed image's object is destroyed after the report";
}

TEST_F(TrackerTest, AListenerThatThrowsDoesNotStopTheFrame)
{
    Add(FeatureRichPicture(1), "A");
    backend->Show("A", kAhead, TrackingState::Tracking, 1);
    // The plus sign turns the lambda into a plain function pointer. The fixture's own listener
    // must still receive both reports, the addition and the update, and both frames must be
    // counted.
    tracker->trackedImagesChanged.Add(+[](const rt::ARTrackedImagesChangedEventArgs&) { throw std::runtime_error("x"); });
    Tick(2);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(rt::Time::frameCount(), 2);
}

}  // namespace

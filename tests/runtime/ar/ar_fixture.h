// An application with an AR session, an image tracker (empty mutable library, switched on)
// and a backend of the test's choice, and a recorder of the tracker's reports.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/ar/ar_session.h"
#include "runtime/ar/ar_tracked_image_manager.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/time.h"
#include "support/tick_until.h"

namespace ar_test {

// What one trackedImagesChanged event carried. updatedStates runs parallel to updated: entry i is
// the state of the image named in updated[i].
struct Report {
    std::vector<std::string> added, updated, removed;
    std::vector<rt::TrackingState> updatedStates;
};

class ARFixture : public ::testing::Test {
protected:
    // Must run before Add, which uses the library created here. The backend is set before the
    // session and tracker are added, and the recorder is attached last, so reports hold only what
    // is raised after that.
    void Install(std::shared_ptr<rt::ARBackend> backend)
    {
        rt::ARSystem::Current().SetBackend(std::move(backend));
        session = app.CreateObject("AR Session")->AddComponent<rt::ARSession>();
        tracker = app.CreateObject("Trackables")->AddComponent<rt::ARTrackedImageManager>();
        // The cast gives null if the runtime library is not a mutable one, and Add needs the
        // mutable interface.
        library = std::dynamic_pointer_cast<rt::MutableRuntimeReferenceImageLibrary>(tracker->CreateRuntimeLibrary());
        tracker->SetReferenceLibrary(library);
        tracker->trackedImagesChanged.Add([this](const rt::ARTrackedImagesChangedEventArgs& args) { Record(args); });
    }

    // Waits for the job to complete before reading its status, so the returned value is the final
    // one and not a pending state. The width is the picture's physical width in metres.
    rt::AddReferenceImageJobStatus Add(const rt::Texture& picture, std::string name, float width = 0.25f)
    {
        rt::AddReferenceImageJobState job = library->ScheduleAddImageWithValidationJob(picture, std::move(name), width);
        job.jobHandle.Complete();
        return job.status();
    }

    void Tick(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) app.Tick(1.0f / 60);
    }
    // Runs frames until `done` (the worker's jobs finish in wall-clock time), for 20 s at most.
    bool TickUntil(const std::function<bool()>& done) { return testing_support::TickUntil(app, done, 20.0); }

    // Copies names and states instead of keeping the image pointers, so a report still shows what
    // was true at that event after images change or are removed.
    void Record(const rt::ARTrackedImagesChangedEventArgs& args)
    {
        Report& report = reports.emplace_back();
        // Pushed once for each report, so reportFrames[i] is the frame in which reports[i]
        // arrived.
        reportFrames.push_back(rt::Time::frameCount());
        for (auto* image : args.added) report.added.push_back(image->referenceImage.name);
        for (auto* image : args.updated) {
            report.updated.push_back(image->referenceImage.name);
            report.updatedStates.push_back(image->trackingState);
        }
        for (auto* image : args.removed) report.removed.push_back(image->referenceImage.name);
    }

    rt::Application app;
    // The session and tracker are components of objects that belong to app; these pointers do not
    // own them and are null until Install.
    rt::ARSession* session = nullptr;
    rt::ARTrackedImageManager* tracker = nullptr;
    std::shared_ptr<rt::MutableRuntimeReferenceImageLibrary> library;
    std::vector<Report> reports;
    std::vector<std::int64_t> reportFrames;
};

}  // namespace ar_test

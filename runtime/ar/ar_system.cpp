/*
 * Drives AR once per frame: it settles the availability check, asks the backend for a frame and
 * passes the result to the registered components. The session state steers this: a check leads
 * from None to Ready or Unsupported, and an active session then moves between initializing and
 * tracking. Components enlist themselves through Add and Remove. The background only borrows the
 * backend's picture, so it is cleared or replaced whenever that picture may change.
 */
#include "runtime/ar/ar_system.h"

#include <algorithm>

#include "runtime/ar/ar_anchor.h"
#include "runtime/ar/ar_pose_driver.h"
#include "runtime/ar/ar_session.h"
#include "runtime/ar/ar_tracked_image_manager.h"
#include "runtime/ar/camera_source.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"
#include "runtime/render/background_picture.h"

namespace rt {

namespace {

template <class T>
void Insert(std::vector<T*>& list, T& item)
{
    // A component added twice keeps one entry, so it is not stepped twice in a frame.
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
T* FirstActive(const std::vector<T*>& list)
{
    // Registration order decides which of several active components is used.
    for (T* item : list)
        if (item->IsActiveAndEnabled()) return item;
    return nullptr;
}

}  // namespace

ARSystem::ARSystem(Application& app)
    : app(app),
      background(app.Service<BackgroundPicture>()),
      systemId(app.AddSystem(FramePhase::Input, [this] { Step(); }))
{
}

ARSystem::~ARSystem()
{
    // The system's callback captures this object, so it must be gone before the object is.
    app.RemoveSystem(systemId);
    background.Clear();
}

ARSystem& ARSystem::Current() { return Application::Current().Service<ARSystem>(); }

void ARSystem::SetBackend(std::shared_ptr<ARBackend> backend)
{
    activeBackend = std::move(backend);
    ShowCameraPicture();
    sessionState = ARSessionState::None;
    // A check still waiting survives the change of backend. Its wait starts again from this frame,
    // and its answer will concern the new backend.
    if (pendingCheck) {
        sessionState = ARSessionState::CheckingAvailability;
        checkStartFrame = app.clock().frameCount;
    }
}

std::shared_ptr<ARAvailabilityCheck> ARSystem::CheckAvailability()
{
    // Callers who ask while a check is pending share it and are completed together.
    if (pendingCheck) return pendingCheck;
    // Even an answer already known comes on a later frame: never inside the call that asks.
    if (sessionState == ARSessionState::None) sessionState = ARSessionState::CheckingAvailability;
    checkStartFrame = app.clock().frameCount;
    pendingCheck = std::make_shared<ARAvailabilityCheck>();
    return pendingCheck;
}

void ARSystem::FinishAvailabilityCheck()
{
    // The answer comes on a later frame than the question, as a device's check would.
    if (!pendingCheck || app.clock().frameCount <= checkStartFrame) return;
    // A check made when the state was already known leaves that state alone and merely completes.
    // Having no backend counts as Unsupported.
    if (sessionState == ARSessionState::CheckingAvailability)
        sessionState = activeBackend && activeBackend->IsSupported() ? ARSessionState::Ready : ARSessionState::Unsupported;
    // Emptied before Complete, so that code run by the completion can ask again and gets a new
    // check, not the finished one.
    const auto check = std::move(pendingCheck);
    pendingCheck.reset();
    check->Complete();
}

void ARSystem::ShowCameraPicture()
{
    const CameraFrame* picture = activeBackend ? activeBackend->cameraPicture() : nullptr;
    if (picture)
        background.Show({picture->width, picture->height, picture->grey});
    else
        background.Clear();
}

void ARSystem::Step()
{
    // The backend's picture changes only while it processes a frame: the one shown is let go
    // of first (nothing is left borrowed if the frame throws) and stays valid until the next step.
    background.Clear();
    RunFrame();
    ShowCameraPicture();
}

void ARSystem::RunFrame()
{
    // A session enabled before its backend was installed (or replaced) asks again.
    if (sessionState == ARSessionState::None && FirstActive(sessions)) CheckAvailability();
    FinishAvailabilityCheck();
    // Loops here run over copies, since the code they call may add or remove components and so
    // invalidate iterators of the real list.
    for (ARTrackedImageManager* tracker : std::vector(trackers)) tracker->CompletePendingJobs();

    const bool running = sessionState == ARSessionState::Ready || sessionState == ARSessionState::SessionInitializing ||
                         sessionState == ARSessionState::SessionTracking;
    if (!running) return;
    // With no active session the backend is given no frame, and the state falls back to Ready,
    // from where enabling a session resumes.
    if (!FirstActive(sessions)) {
        sessionState = ARSessionState::Ready;
        return;
    }

    ARTrackedImageManager* tracker = FirstActive(trackers);
    std::span<const ReferenceImage> library;
    // Only the first active tracker is served. Without one, or without its library, the backend
    // gets an empty span and reports the device pose alone.
    if (tracker && tracker->referenceLibrary()) library = tracker->referenceLibrary()->all();
    // The backend is not null here: Ready is reached only with one, and SetBackend leaves the
    // running states. A negative image limit is raised to 0.
    const ARFrame frame =
        activeBackend->ProcessFrame(library, tracker ? std::max(tracker->requestedMaxNumberOfMovingImages, 0) : 0);
    sessionState = frame.tracking ? ARSessionState::SessionTracking : ARSessionState::SessionInitializing;
    // While tracking is lost, the camera and anchors stay where they are and the tracker receives
    // no report.
    if (!frame.tracking) return;

    // The camera moves first, so an anchor beneath it is put back in the same frame, and the
    // tracker reports last, with both in place.
    for (ARPoseDriver* driver : std::vector(drivers)) {
        if (!driver->IsActiveAndEnabled()) continue;
        driver->transform().SetPosition(frame.devicePose.position);
        driver->transform().SetRotation(frame.devicePose.rotation);
    }
    for (ARAnchor* anchor : std::vector(anchors))
        if (anchor->IsActiveAndEnabled()) anchor->Hold();
    if (tracker) tracker->ProcessFrame(frame);
}

// The lists hold bare pointers and own nothing, so a component must be removed before it is
// destroyed.
void ARSystem::Add(ARSession& session) { Insert(sessions, session); }
void ARSystem::Remove(ARSession& session) { std::erase(sessions, &session); }
void ARSystem::Add(ARTrackedImageManager& tracker) { Insert(trackers, tracker); }
void ARSystem::Remove(ARTrackedImageManager& tracker) { std::erase(trackers, &tracker); }
void ARSystem::Add(ARAnchor& anchor) { Insert(anchors, anchor); }
void ARSystem::Remove(ARAnchor& anchor) { std::erase(anchors, &anchor); }
void ARSystem::Add(ARPoseDriver& driver) { Insert(drivers, driver); }
void ARSystem::Remove(ARPoseDriver& driver) { std::erase(drivers, &driver); }

}  // namespace rt

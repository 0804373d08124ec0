// The AR framework of an application: its backend, the session state and availability check,
// and the per-frame step (FramePhase::Input, since the camera frame is input) that asks the
// backend for the frame, moves the AR camera, refreshes anchors and lets the image tracker
// report; it hands the backend's camera picture to the drawing (BackgroundPicture). Installed
// with SetBackend by the host or a test; without a backend AR is unsupported.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/ar/ar_backend.h"
#include "runtime/core/async_operation.h"

namespace rt {

class Application;
class ARAnchor;
class ARPoseDriver;
class ARSession;
class ARTrackedImageManager;
class BackgroundPicture;

enum class ARSessionState { None, Unsupported, CheckingAvailability, Ready, SessionInitializing, SessionTracking };

// Completes when the availability check has an answer: at a later frame's input step, also
// when the answer is already known.
class ARAvailabilityCheck final : public AsyncOperation {
    friend class ARSystem;  // the one that completes it
};

class ARSystem {
public:
    explicit ARSystem(Application& app);
    ~ARSystem();
    ARSystem(const ARSystem&) = delete;
    ARSystem& operator=(const ARSystem&) = delete;

    static ARSystem& Current();

    // Replaces the backend; the session starts over from ARSessionState::None.
    void SetBackend(std::shared_ptr<ARBackend> backend);
    const std::shared_ptr<ARBackend>& backend() const { return activeBackend; }

    ARSessionState state() const { return sessionState; }
    std::shared_ptr<ARAvailabilityCheck> CheckAvailability();

    void Add(ARSession& session);
    void Remove(ARSession& session);
    void Add(ARTrackedImageManager& tracker);
    void Remove(ARTrackedImageManager& tracker);
    void Add(ARAnchor& anchor);
    void Remove(ARAnchor& anchor);
    void Add(ARPoseDriver& driver);
    void Remove(ARPoseDriver& driver);

private:
    void Step();
    void RunFrame();
    void FinishAvailabilityCheck();
    void ShowCameraPicture();

    Application& app;
    BackgroundPicture& background;  // made before this service, so it outlives it
    int systemId;
    std::shared_ptr<ARBackend> activeBackend;
    ARSessionState sessionState = ARSessionState::None;
    std::shared_ptr<ARAvailabilityCheck> pendingCheck;
    std::int64_t checkStartFrame = 0;
    std::vector<ARSession*> sessions;
    std::vector<ARTrackedImageManager*> trackers;
    std::vector<ARAnchor*> anchors;
    std::vector<ARPoseDriver*> drivers;
};

}  // namespace rt

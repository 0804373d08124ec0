// The image tracker: it looks for the pictures of its reference library and reports, at most
// once a frame during the input step, the tracked images added, updated (every one seen this
// frame, and every one whose state changed) and removed. Switched off (disabled), it reports
// nothing and its images keep their last state. Each tracked image is a top-level scene object
// named after its reference image, carrying an ARTrackedImage.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "runtime/ar/ar_backend.h"
#include "runtime/ar/ar_tracked_image.h"
#include "runtime/ar/reference_image_library.h"
#include "runtime/core/component.h"
#include "runtime/core/delegate.h"
#include "runtime/core/ref.h"

namespace rt {

class ARSystem;

struct ARTrackedImagesChangedEventArgs {
    std::vector<ARTrackedImage*> added;
    std::vector<ARTrackedImage*> updated;
    std::vector<ARTrackedImage*> removed;
};

class ARTrackedImageManager : public Behaviour {
public:
    // How many images may be followed while they move; the backend follows at most this many.
    int requestedMaxNumberOfMovingImages = 4;
    Delegate<const ARTrackedImagesChangedEventArgs&> trackedImagesChanged;

    bool supportsMutableLibrary() const;
    // A new, empty library of the backend's kind: mutable when the backend supports it; its
    // pictures are prepared on the application's background worker.
    std::shared_ptr<RuntimeReferenceImageLibrary> CreateRuntimeLibrary() const;
    const std::shared_ptr<RuntimeReferenceImageLibrary>& referenceLibrary() const { return library; }
    // Replaces the library; the images tracked from the previous one are reported removed.
    void SetReferenceLibrary(std::shared_ptr<RuntimeReferenceImageLibrary> library);
    // The tracked image of a reference image, or null.
    ARTrackedImage* Find(std::size_t libraryIndex) const;

    void Awake() override;
    void OnDestroy() override;
    // Reads "requestedMaxNumberOfMovingImages" and "enabled".
    void LoadProperties(const nlohmann::json& properties) override;

    // The frame's step, run by the AR framework while the tracker is on: places the images the
    // backend saw and raises the report.
    void ProcessFrame(const ARFrame& frame);
    // Completes the library's pending adds (each frame, whether the tracker is on or off).
    void CompletePendingJobs();

private:
    ARSystem* system = nullptr;
    ARTrackedImage* Spawn(const ReferenceImage& image);

    std::shared_ptr<RuntimeReferenceImageLibrary> library;
    std::map<std::size_t, Ref<ARTrackedImage>> trackables;
    std::vector<Ref<ARTrackedImage>> pendingRemoved;
};

}  // namespace rt

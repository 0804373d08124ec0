/*
 * Turns the backend's image observations into scene objects and one change report per frame. The
 * index into the reference library is the key throughout: trackables maps it to the spawned image,
 * which later observations of that index move and update. Replacing the library moves the old
 * images to pendingRemoved; those queued when a ProcessFrame begins are reported removed and
 * destroyed at its end. Awake registers with the ARSystem and OnDestroy unregisters.
 */
#include "runtime/ar/ar_tracked_image_manager.h"

#include <exception>
#include <set>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "runtime/ar/ar_system.h"
#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"

namespace rt {

RT_REGISTER_COMPONENT(ARTrackedImageManager);

bool ARTrackedImageManager::supportsMutableLibrary() const
{
    const auto& backend = ARSystem::Current().backend();
    return backend && backend->SupportsMutableLibrary();
}

std::shared_ptr<RuntimeReferenceImageLibrary> ARTrackedImageManager::CreateRuntimeLibrary() const
{
    if (supportsMutableLibrary())
        return std::make_shared<MutableRuntimeReferenceImageLibrary>(ARSystem::Current().backend(),
                                                                     &Application::Current().worker());
    return std::make_shared<RuntimeReferenceImageLibrary>();
}

void ARTrackedImageManager::SetReferenceLibrary(std::shared_ptr<RuntimeReferenceImageLibrary> replacement)
{
    // Setting the current library again keeps its tracked images instead of removing and
    // respawning them.
    if (replacement == library) return;
    for (auto& [index, image] : trackables) pendingRemoved.push_back(image);
    trackables.clear();
    library = std::move(replacement);
}

ARTrackedImage* ARTrackedImageManager::Find(std::size_t libraryIndex) const
{
    const auto found = trackables.find(libraryIndex);
    return found == trackables.end() ? nullptr : found->second.Get();
}

void ARTrackedImageManager::Awake()
{
    system = &ARSystem::Current();
    system->Add(*this);
}

void ARTrackedImageManager::OnDestroy()
{
    // Null when Awake never ran, so there is no registration to undo.
    if (system) system->Remove(*this);
}

void ARTrackedImageManager::LoadProperties(const nlohmann::json& properties)
{
    Behaviour::LoadProperties(properties);
    // A missing key keeps the current value; a value of the wrong type makes nlohmann's value()
    // throw.
    requestedMaxNumberOfMovingImages =
        properties.value("requestedMaxNumberOfMovingImages", requestedMaxNumberOfMovingImages);
}

void ARTrackedImageManager::CompletePendingJobs()
{
    // The cast gives null for a plain library and for no library at all, so both are skipped.
    if (auto* growing = dynamic_cast<MutableRuntimeReferenceImageLibrary*>(library.get()))
        growing->CompletePendingJobs();
}

ARTrackedImage* ARTrackedImageManager::Spawn(const ReferenceImage& image)
{
    auto* tracked = Application::Current().CreateObject(image.name)->AddComponent<ARTrackedImage>();
    tracked->referenceImage = image;
    return tracked;
}

void ARTrackedImageManager::ProcessFrame(const ARFrame& frame)
{
    ARTrackedImagesChangedEventArgs report;
    for (const auto& image : pendingRemoved)
        if (image) report.removed.push_back(image.Get());

    std::set<std::size_t> seen;
    for (const ImageObservation& observation : frame.images) {
        // The first observation of an index in a frame wins. With 5 pictures, indexes 2, 2, 5
        // place image 2 once: the second is a duplicate and 5 is out of range.
        if (!library || observation.index >= library->count() || !seen.insert(observation.index).second) continue;
        ARTrackedImage* image = Find(observation.index);
        // Also true for an entry whose Ref has gone null: the image is spawned again and reported
        // as added.
        const bool isNew = image == nullptr;
        if (isNew) {
            image = Spawn((*library)[observation.index]);
            trackables[observation.index] = image;
        }
        image->transform().SetPosition(observation.pose.position);
        image->transform().SetRotation(observation.pose.rotation);
        image->trackingState = observation.state;
        (isNew ? report.added : report.updated).push_back(image);
    }
    // An image followed until now and not seen this frame is known but no longer followed.
    for (auto& [index, image] : trackables) {
        // Only Tracking drops to Limited, so an image unseen for many frames is reported once, on
        // the first of them.
        if (seen.contains(index) || !image || image->trackingState != TrackingState::Tracking) continue;
        image->trackingState = TrackingState::Limited;
        report.updated.push_back(image.Get());
    }

    if (!report.added.empty() || !report.updated.empty() || !report.removed.empty()) {
        // A listener's std::exception is logged and goes no further, so the removals below still
        // run.
        try {
            trackedImagesChanged.Invoke(report);
        } catch (const std::exception& error) {
            PlatformLog::Write(std::string("AR: a tracked-images listener threw ") + typeid(error).name() + ": " +
                               error.what());
        }
    }
    // Destroyed only after the listeners have run, because report.removed holds raw pointers to
    // these images.
    for (const auto& image : pendingRemoved)
        if (image) Application::Current().Destroy(&image->sceneObject());
    pendingRemoved.clear();
}

}  // namespace rt

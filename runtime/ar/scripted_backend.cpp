/*
 * Plays back a script: Show and Hide append entries in whatever order, and ProcessFrame picks for
 * each library image the entry in force at the current frame count.
 */
#include "runtime/ar/scripted_backend.h"

#include "runtime/ar/orb_features.h"
#include "runtime/core/time.h"

namespace rt {

void ScriptedBackend::Show(std::string name, Pose pose, TrackingState state, std::int64_t fromFrame)
{
    script.push_back({std::move(name), true, pose, state, fromFrame});
}

void ScriptedBackend::Hide(std::string name, std::int64_t fromFrame)
{
    script.push_back({std::move(name), false, {}, TrackingState::None, fromFrame});
}

PreparedImage ScriptedBackend::PrepareImage(const Texture& texture, float)
{
    // The features only decide acceptance; the data returned holds nothing, as frames match images
    // by name.
    const bool rich = EnoughFeatures(ReferenceFeatures(texture));
    return {rich ? AddReferenceImageJobStatus::Success : AddReferenceImageJobStatus::ErrorInvalidImage,
            std::make_shared<ReferenceImageData>()};
}

ARFrame ScriptedBackend::ProcessFrame(std::span<const ReferenceImage> library, int maxImages)
{
    ARFrame frame{deviceTracking, devicePose, {}};
    const std::int64_t now = Time::frameCount();
    for (const ReferenceImage& image : library) {
        // When more images are seen than allowed, the first in library order win.
        if (static_cast<int>(frame.images.size()) >= maxImages) break;
        const Entry* current = nullptr;
        // The latest start not after now wins, ties going to the entry added last: with starts 0,
        // 10, 10 and 20 at frame 12, the third.
        for (const Entry& entry : script)
            if (entry.name == image.name && entry.fromFrame <= now &&
                (!current || entry.fromFrame >= current->fromFrame))
                current = &entry;
        if (current && current->seen) frame.images.push_back({image.index, current->state, current->pose});
    }
    return frame;
}

}  // namespace rt

// The AR framework's backend: it says whether AR runs on this device, prepares reference
// pictures, and each frame reports the device pose and the reference images it sees. The
// vision backend looks at camera pictures; the scripted backend plays what a test says.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/ar/pose.h"
#include "runtime/ar/reference_image_library.h"

namespace rt {

class Texture;
struct CameraFrame;

struct ImageObservation {
    std::size_t index = 0;  // in the library given to ProcessFrame
    TrackingState state = TrackingState::Tracking;
    Pose pose;  // centre of the picture; local x along its width, z towards its top, y out of its face
};

struct ARFrame {
    bool tracking = false;  // whether the device pose is known
    Pose devicePose;
    std::vector<ImageObservation> images;
};

// What a backend builds over all the pictures of a library to search them at once (an index);
// opaque to everyone else.
struct ReferenceLibraryIndex {
    virtual ~ReferenceLibraryIndex() = default;
};

struct PreparedImage {
    AddReferenceImageJobStatus status = AddReferenceImageJobStatus::ErrorUnknown;
    std::shared_ptr<const ReferenceImageData> data;
};

class ARBackend {
public:
    virtual ~ARBackend() = default;
    virtual bool IsSupported() const = 0;
    virtual bool SupportsMutableLibrary() const { return true; }
    // Validates a picture and extracts what recognising it needs. Runs on the background worker
    // while frames are processed, so it reads nothing but its arguments.
    virtual PreparedImage PrepareImage(const Texture& texture, float widthMetres) = 0;
    // Builds, on the background worker, what searching `pictures` needs beyond each picture's
    // own data; null when the backend needs nothing. It reads nothing but `pictures`.
    virtual std::shared_ptr<ReferenceLibraryIndex> PrepareIndex(std::span<const ReferenceImage> pictures) const
    {
        (void)pictures;
        return nullptr;
    }
    // Takes an index made by PrepareIndex (on the main loop), to search with once a frame's
    // library holds the very pictures it was built over; otherwise the backend builds its own.
    // Returns an index it no longer needs, for the caller to let go of off the main loop (a
    // large one takes milliseconds to free).
    virtual std::shared_ptr<ReferenceLibraryIndex> AdoptIndex(std::shared_ptr<ReferenceLibraryIndex> index)
    {
        return index;
    }
    // One camera frame: the device pose and up to `maxImages` of `library` seen in it.
    virtual ARFrame ProcessFrame(std::span<const ReferenceImage> library, int maxImages) = 0;
    // The camera picture of the last frame processed, which drawing shows behind the world;
    // null for a backend that sees no pictures or when the last frame brought none.
    virtual const CameraFrame* cameraPicture() const { return nullptr; }
};

}  // namespace rt

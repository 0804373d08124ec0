// The backend that recognises reference pictures in camera frames. ORB features of each
// reference picture are taken once when it is added and kept in one index over the library; a
// frame's features are matched against it once (nearest neighbours and a ratio test), a RANSAC
// homography keeps the consistent matches, and a picture found is then followed from frame to
// frame by the optical flow of its points. Every homography is checked before its pose is
// trusted; solvePnP with the picture's physical size gives that pose. The device pose comes
// from the camera source. The search runs on a thread of its own, on a copy of the frame, and
// what it finds is followed from the frame it was made on to the current one by the flow: the
// main loop only follows.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/ar/ar_backend.h"

namespace rt {

class CameraSource;

struct VisionSettings {
    int frameFeatures = 700;
    float ratio = 0.75f;
    int minInliers = 12;
    // While pictures are followed and more could be, a frame's features are searched every
    // this many frames, so that a picture coming into view is found within as many.
    int searchInterval = 3;
    // Aligns the picture's pixels with the frame (ECC) when it is found and every
    // `realignInterval` frames it is followed: about ten times finer in angle for a picture seen
    // face-on than the features alone, and it keeps the flow from drifting.
    bool alignPicture = true;
    int realignInterval = 10;
    // Searches on the backend's own worker thread (one search at a time; the main loop never
    // waits for it), or within the frame that asks for it.
    bool searchOffMainLoop = true;
};

class VisionBackend : public ARBackend {
public:
    explicit VisionBackend(std::shared_ptr<CameraSource> camera, VisionSettings settings = {});
    ~VisionBackend() override;

    bool IsSupported() const override { return true; }
    PreparedImage PrepareImage(const Texture& texture, float widthMetres) override;
    // The index over the pictures' features, which a frame would otherwise build on the main loop.
    std::shared_ptr<ReferenceLibraryIndex> PrepareIndex(std::span<const ReferenceImage> pictures) const override;
    std::shared_ptr<ReferenceLibraryIndex> AdoptIndex(std::shared_ptr<ReferenceLibraryIndex> index) override;
    ARFrame ProcessFrame(std::span<const ReferenceImage> library, int maxImages) override;
    const CameraFrame* cameraPicture() const override;
    // Frames whose features were matched against the library so far; in the others the
    // pictures found were only followed.
    std::int64_t framesSearched() const;
    // Blocks until the search in flight, if any, has finished, so that the next frame takes its
    // result: for tests and benchmarks, which need the same answer every run. Whether a search
    // had been in flight.
    bool WaitForSearch();

private:
    struct State;
    std::shared_ptr<CameraSource> camera;
    VisionSettings settings;
    std::unique_ptr<State> state;
};

}  // namespace rt

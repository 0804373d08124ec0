// The backend that recognises reference pictures in camera frames: ORB features of each
// reference picture are taken once when it is added; each frame's features are matched
// against a few of them (k-nearest Hamming neighbours and a ratio test), a RANSAC homography
// keeps the consistent matches, and solvePnP (IPPE, planar) with the picture's physical size
// gives its pose. The device pose comes from the camera source.
#pragma once

#include <memory>

#include "runtime/ar/ar_backend.h"

namespace rt {

class CameraSource;

struct VisionSettings {
    int frameFeatures = 700;
    // Reference pictures matched per frame at most: those seen in the last frame first, then
    // the others in turn, so the cost of a frame does not grow with the library.
    int imagesPerFrame = 3;
    float ratio = 0.75f;
    int minInliers = 15;
    // Aligns the picture's pixels with the frame (ECC) before the pose is taken: about ten
    // times finer in angle for a picture seen face-on, at a cost per recognised picture.
    bool alignPicture = true;
};

class VisionBackend : public ARBackend {
public:
    explicit VisionBackend(std::shared_ptr<CameraSource> camera, VisionSettings settings = {});
    ~VisionBackend() override;

    bool IsSupported() const override { return true; }
    PreparedImage PrepareImage(const Texture& texture, float widthMetres) override;
    ARFrame ProcessFrame(std::span<const ReferenceImage> library, int maxImages) override;
    const CameraFrame* cameraPicture() const override;

private:
    struct State;
    std::shared_ptr<CameraSource> camera;
    VisionSettings settings;
    std::unique_ptr<State> state;
};

}  // namespace rt

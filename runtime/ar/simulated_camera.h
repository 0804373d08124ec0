// A camera for the desktop host and tests: it renders trigger pictures placed at known poses
// into a greyscale frame (640 x 480 by default) with a pinhole model, over a plain background
// or a backdrop picture, so that a test knows the truth the vision backend should recover; the
// frame then goes through what a real camera does to it (`CameraDegradation`), and carries the
// intrinsics it was rendered with.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/ar/camera_degradation.h"
#include "runtime/ar/camera_source.h"

namespace rt {

class Texture;

class SimulatedCamera : public CameraSource {
public:
    explicit SimulatedCamera(int width = 640, int height = 480, float verticalFieldOfView = 60.0f);
    SimulatedCamera(int width, int height, CameraIntrinsics intrinsics);
    ~SimulatedCamera() override;

    // Where the device is and where it looks (along its local z).
    Pose devicePose;
    std::uint8_t background = 96;
    // Blur, exposure, noise and compression of each frame rendered.
    CameraDegradation degradation;

    // A picture filling the frame behind every placed picture (a room's wall), instead of the
    // plain background; an empty texture takes it away.
    void SetBackdrop(const Texture& picture);
    // Places a picture `widthMetres` wide; its centre at `pose.position`, its face along local
    // y, its top along local z; turned away, it shows a plain back. Returns the index to move or remove it by. Throws
    // std::invalid_argument for a picture without pixels or a width that is not positive.
    std::size_t Place(const Texture& picture, Pose pose, float widthMetres);
    void Move(std::size_t index, Pose pose);
    void Remove(std::size_t index);

    CameraIntrinsics intrinsics() const { return pinhole; }
    bool NextFrame(CameraFrame& frame) override;

private:
    struct Picture;
    int width, height;
    CameraIntrinsics pinhole;
    std::unique_ptr<Picture> backdrop;
    std::vector<std::unique_ptr<Picture>> pictures;
    std::uint64_t frames = 0;
};

}  // namespace rt

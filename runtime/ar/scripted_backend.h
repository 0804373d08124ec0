// A backend that plays a script, for tests: "image X is seen at pose P with state S from frame
// N", the device pose, and whether the device supports AR at all. Pictures are validated as
// the vision backend does (a picture with too few features is refused).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/ar/ar_backend.h"

namespace rt {

class ScriptedBackend : public ARBackend {
public:
    bool supported = true;
    bool mutableLibrary = true;
    bool deviceTracking = true;
    Pose devicePose;

    // From frame `fromFrame` on (the application's frame count), the reference image named
    // `name` is reported at `pose` with `state`; a later entry for the same name replaces it.
    void Show(std::string name, Pose pose, TrackingState state, std::int64_t fromFrame);
    // From frame `fromFrame` on, the image is not seen.
    void Hide(std::string name, std::int64_t fromFrame);

    bool IsSupported() const override { return supported; }
    bool SupportsMutableLibrary() const override { return mutableLibrary; }
    PreparedImage PrepareImage(const Texture& texture, float widthMetres) override;
    ARFrame ProcessFrame(std::span<const ReferenceImage> library, int maxImages) override;

private:
    struct Entry {
        std::string name;
        bool seen;
        Pose pose;
        TrackingState state;
        std::int64_t fromFrame;
    };
    std::vector<Entry> script;
};

}  // namespace rt

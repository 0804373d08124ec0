// What a real camera does to the light of a scene before its picture reaches the tracker,
// applied to a rendered greyscale frame: lens defocus, the smear of motion during the exposure,
// exposure and tone, sensor noise and JPEG compression. A stage of its own, so that any camera
// source that renders frames can use it; the simulated camera does.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace cv {
class Mat;
}

namespace rt {

class Texture;

struct CameraDegradation {
    // Radius, in pixels, of the disc a point out of focus spreads into; 0 in focus.
    float defocus = 0.0f;
    // The smear, in pixels along x and y, of a camera moving while it exposes a frame.
    glm::vec2 motionBlur{0.0f};
    // Light gathered against a right exposure (0.5 one stop under), then the tone curve's gamma.
    float exposure = 1.0f;
    float gamma = 1.0f;
    // Noise, in grey levels: read noise (the same everywhere) and shot noise (its standard
    // deviation at full white; it grows with the square root of the light).
    float readNoise = 0.0f;
    float shotNoise = 0.0f;
    // JPEG quality (1 to 100) the frame passes through; 0 leaves it uncompressed.
    int jpegQuality = 0;
    // The noise of frame n is drawn from seed + n, so a run gives the same frames every time.
    std::uint64_t seed = 1;

    bool operator==(const CameraDegradation&) const = default;
};

// `frame` (8-bit greyscale) as the camera described delivers it, for the frame numbered `frameNumber`.
void Degrade(cv::Mat& frame, const CameraDegradation& camera, std::uint64_t frameNumber);

// `picture` under light of another colour and brightness than it was photographed in (shop
// light, daylight through a window, a white balance the camera got wrong): each channel scaled
// by `channelGains` (red, green, blue), and the light falling off by `falloff` (0 to 1) from its
// left edge to its right, as from a lamp beside it. On the colour picture, since the tracker's
// greyscale frame mixes the channels after the light has changed them.
Texture Illuminated(const Texture& picture, glm::vec3 channelGains, float falloff = 0.0f);

}  // namespace rt

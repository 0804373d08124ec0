/*
 * Works on the frame as floating-point light from 0 to 1, in the order a camera would: blur,
 * exposure, noise, tone curve, then 8-bit rounding and JPEG. Noise is added after the blurs so
 * that they do not smooth it. Illuminated is separate: it relights an RGBA picture and returns a
 * copy.
 */
#include "runtime/ar/camera_degradation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "runtime/assets/texture.h"

namespace rt {

namespace {

// Every point of the scene spread evenly along the smear.
cv::Mat MotionKernel(glm::vec2 smear)
{
    // Half the longer component, rounded up: a smear of (6, 2) gives reach 3 and a 7 x 7 kernel.
    // The odd side leaves a centre cell for the filter's anchor, so the blur does not shift the
    // picture.
    const int reach = static_cast<int>(std::ceil(std::max(std::abs(smear.x), std::abs(smear.y)) * 0.5f));
    cv::Mat kernel = cv::Mat::zeros(2 * reach + 1, 2 * reach + 1, CV_32F);
    // End points in sixteenths of a pixel (four fractional bits).
    const auto point = [&](float sign) {
        return cv::Point(cvRound((static_cast<float>(reach) + sign * 0.5f * smear.x) * 16.0f),
                         cvRound((static_cast<float>(reach) + sign * 0.5f * smear.y) * 16.0f));
    };
    cv::line(kernel, point(-1.0f), point(1.0f), cv::Scalar(1.0), 1, cv::LINE_AA, 4);
    // Weights that sum to 1 keep the overall brightness.
    return kernel / cv::sum(kernel)[0];
}

// A lens out of focus spreads a point into a disc.
cv::Mat DefocusKernel(float radius)
{
    const int reach = static_cast<int>(std::ceil(radius));
    cv::Mat kernel = cv::Mat::zeros(2 * reach + 1, 2 * reach + 1, CV_32F);
    cv::circle(kernel, cv::Point(reach * 16, reach * 16), cvRound(radius * 16.0f), cv::Scalar(1.0), cv::FILLED, cv::LINE_AA, 4);
    return kernel / cv::sum(kernel)[0];
}

}  // namespace

void Degrade(cv::Mat& frame, const CameraDegradation& camera, std::uint64_t frameNumber)
{
    CV_Assert(frame.type() == CV_8UC1);
    // With everything but the seed at its default the frame stays untouched.
    if (camera == CameraDegradation{.seed = camera.seed}) return;
    cv::Mat light;
    frame.convertTo(light, CV_32F, 1.0 / 255.0);
    if (camera.defocus > 0.0f) cv::filter2D(light, light, -1, DefocusKernel(camera.defocus), cv::Point(-1, -1), 0, cv::BORDER_REFLECT);
    if (camera.motionBlur != glm::vec2(0.0f))
        cv::filter2D(light, light, -1, MotionKernel(camera.motionBlur), cv::Point(-1, -1), 0, cv::BORDER_REFLECT);
    light *= camera.exposure;
    if (camera.readNoise > 0.0f || camera.shotNoise > 0.0f) {
        // Seeding per frame makes the noise independent of which frames were processed before.
        cv::RNG random(camera.seed + frameNumber);
        cv::Mat noise(light.size(), CV_32F);
        random.fill(noise, cv::RNG::NORMAL, 0.0, 1.0);
        cv::Mat spread;
        cv::sqrt(cv::max(light, 0.0), spread);
        // The standard deviation per pixel, divided by 255 to match the light's scale. Light 0.25
        // with shotNoise 4 and readNoise 2 gives 0.5 * 4 + 2 = 4 grey levels.
        spread = spread * (camera.shotNoise / 255.0f) + camera.readNoise / 255.0f;
        light += noise.mul(spread);
    }
    // Clamped before the gamma, since cv::pow raises the absolute value for fractional powers and
    // would turn negative noise into light.
    light = cv::min(cv::max(light, 0.0), 1.0);
    if (camera.gamma != 1.0f) cv::pow(light, 1.0 / camera.gamma, light);
    light.convertTo(frame, CV_8U, 255.0);
    if (camera.jpegQuality > 0) {
        std::vector<std::uint8_t> encoded;
        cv::imencode(".jpg", frame, encoded, {cv::IMWRITE_JPEG_QUALITY, std::clamp(camera.jpegQuality, 1, 100)});
        cv::imdecode(encoded, cv::IMREAD_GRAYSCALE, &frame);
    }
}

Texture Illuminated(const Texture& picture, glm::vec3 channelGains, float falloff)
{
    Texture lit = picture;
    if (picture.width <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        return lit;
    // A picture one pixel wide gets no falloff, which also avoids dividing by zero.
    const float across = picture.width > 1 ? 1.0f / static_cast<float>(picture.width - 1) : 0.0f;
    for (std::size_t at = 0; at < lit.pixels.size(); at += 4) {
        const auto x = static_cast<float>((at / 4) % static_cast<std::size_t>(picture.width));
        // With width 5 and falloff 0.4 the shade runs from 1.0 at the left through 0.8 in the
        // middle to 0.6 at the right.
        const float shade = 1.0f - std::clamp(falloff, 0.0f, 1.0f) * x * across;
        // The fourth byte, alpha, keeps its value.
        for (int c = 0; c < 3; ++c)
            lit.pixels[at + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
                std::clamp(std::lround(picture.pixels[at + static_cast<std::size_t>(c)] * channelGains[c] * shade), 0L, 255L));
    }
    return lit;
}

}  // namespace rt

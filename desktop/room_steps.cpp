/*
 * Reads and runs the scenario steps that hang posters, move the simulated device and tap placed
 * models. ReadRoomStep checks a step's shape up front, so that RunRoomStep can later use its
 * values directly. Movements go through Move, which changes the camera's pose and calls the given
 * frame function between changes. Directions are handled as yaw and pitch in degrees and turned
 * into quaternions only when stored. Problems are reported by throwing std::runtime_error.
 */
#include "desktop/room_steps.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "module/net/cache_manager.h"
#include "module/session/main_scene_logic.h"
#include "runtime/assets/texture.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/screen.h"
#include "runtime/input/input.h"
#include "runtime/render/camera.h"

namespace desktop {
namespace {

constexpr const char* kActions[] = {"poster", "look", "turn", "walk", "face", "tapModel"};

glm::vec3 Point(const nlohmann::json& value)
{
    const auto xyz = value.get<std::array<float, 3>>();
    return {xyz[0], xyz[1], xyz[2]};
}

// Yaw turns right about the vertical, pitch looks up; in degrees.
glm::quat Orientation(float yaw, float pitch)
{
    // Pitch is applied first, then yaw about the world's vertical, so looking up doesn't tilt the
    // horizon. The pitch is negated because a positive turn about x would swing +z downwards. Yaw
    // 90 with pitch 0 turns +z into +x.
    return glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(-pitch), glm::vec3(1, 0, 0));
}

// The device's yaw and pitch in degrees, from where it looks.
std::array<float, 2> YawPitch(const glm::quat& rotation)
{
    const glm::vec3 f = rotation * glm::vec3(0, 0, 1);
    // Inverse of Orientation, with yaw between -180 and 180. Rounding can push f.y slightly past
    // 1, where asin would give NaN, hence the clamp.
    return {glm::degrees(std::atan2(f.x, f.z)), glm::degrees(std::asin(glm::clamp(f.y, -1.0f, 1.0f)))};
}

// The picture of a trigger image as the cache stored it.
std::filesystem::path TriggerPicture(const std::string& imageName)
{
    const arhunt::MainSceneLogic* logic = arhunt::MainSceneLogic::Instance.Get();
    const arhunt::CacheManager* cache = arhunt::CacheManager::cache.Get();
    // These objects and the list may not exist yet early in a run, so a poster step that comes too
    // soon fails with this message.
    if (!logic || !cache || !logic->trigglerImage || !logic->trigglerImage->arEventTriggerImageList)
        throw std::runtime_error("no trigger images yet to take " + imageName + " from");
    for (const arhunt::ImageObject& image : *logic->trigglerImage->arEventTriggerImageList)
        if (image.imageName == imageName) return cache->TriggerImageFile(image);
    throw std::runtime_error("the event has no trigger image " + imageName);
}

void Poster(const nlohmann::json& poster, rt::SimulatedCamera& camera)
{
    // ReadRoomStep has made sure that exactly one of the two keys is present.
    const std::filesystem::path file =
        poster.contains("image") ? TriggerPicture(poster["image"].get<std::string>())
                                 : std::filesystem::path(poster["file"].get<std::string>());
    const auto picture = rt::Texture::Load(file);
    // Hung upright: its face (local y) along the yawed -z, so yaw 0 faces a device looking along z.
    const glm::quat facing = Orientation(poster.value("yaw", 0.0f), poster.value("pitch", 0.0f)) *
                             glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
    camera.Place(*picture, {Point(poster["position"]), facing}, poster.value("width", 0.25f));
}

// Moves the device from where it is to `position` and `rotation`, evenly over `seconds`.
void Move(rt::SimulatedCamera& camera, glm::vec3 position, std::array<float, 2> to, float seconds, float dt,
          const std::function<void()>& frame)
{
    const glm::vec3 fromPosition = camera.devicePose.position;
    const std::array<float, 2> from = YawPitch(camera.devicePose.rotation);
    // The small tolerance absorbs float error, so a quotient a hair above 5 stays 5 frames instead
    // of becoming 6. One second at dt 0.3 rounds up to 4. Zero seconds still gives one pass, with
    // k = 1, which jumps straight to the target.
    const long frames = std::max(1L, static_cast<long>(std::ceil(seconds / dt - 1e-3f)));
    for (long i = 1; i <= frames; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(frames);
        camera.devicePose.position = glm::mix(fromPosition, position, k);
        // Angles are blended as plain numbers without wrapping, so a turn of 360 degrees runs a
        // full circle. Callers that want the short way must pass a target close to the current
        // yaw, as Facing does.
        camera.devicePose.rotation = Orientation(from[0] + (to[0] - from[0]) * k, from[1] + (to[1] - from[1]) * k);
        // The pose is set before the frame runs, so the frame sees it. An instant move runs no
        // frame at all.
        if (seconds > 0.0f) frame();
    }
}

// The hunt's model placed at `place` (shown or still hidden), or null.
const rt::SceneObject* PlacedModel(int place)
{
    const arhunt::MainSceneLogic* logic = arhunt::MainSceneLogic::Instance.Get();
    return logic ? logic->Play().PlacedAt(place) : nullptr;
}

// Yaw and pitch that look from the device at the model placed at `place`, the yaw the shorter
// way round from where the device looks now.
std::array<float, 2> Facing(const rt::SimulatedCamera& camera, int place)
{
    const rt::SceneObject* model = PlacedModel(place);
    if (!model) throw std::runtime_error("no model placed at place " + std::to_string(place));
    const glm::vec3 to = model->transform().position() - camera.devicePose.position;
    const float length = glm::length(to);
    if (length < 1e-4f) throw std::runtime_error("the device stands on the model at place " + std::to_string(place));
    const float now = YawPitch(camera.devicePose.rotation)[0];
    const float yaw = glm::degrees(std::atan2(to.x, to.z));
    // Brings the difference into -180 to 180. From yaw 170 to -170 it is -340, which becomes +20,
    // so the result is 190 and Move passes through 180 instead of swinging back through 0.
    const float turn = std::remainder(yaw - now, 360.0f);
    return {now + turn, glm::degrees(std::asin(glm::clamp(to.y / length, -1.0f, 1.0f)))};
}

void TapModel(int place)
{
    const rt::SceneObject* model = PlacedModel(place);
    // PlacedModel also returns hidden models. Facing accepts those, but a tap needs one that is
    // shown.
    if (!model || !model->activeInHierarchy()) throw std::runtime_error("no model shown at place " + std::to_string(place));
    const rt::Camera* camera = rt::Camera::Main();
    if (!camera) throw std::runtime_error("no main camera to see the model through");
    const glm::vec3 seen = camera->WorldToScreenPoint(model->transform().position());
    // The depth test matters because a point behind the camera can still project to coordinates
    // within the screen.
    const bool onScreen = seen.z > 0.0f && seen.x >= 0.0f && seen.y >= 0.0f && seen.x <= static_cast<float>(rt::Screen::width()) &&
                          seen.y <= static_cast<float>(rt::Screen::height());
    if (!onScreen) throw std::runtime_error("the model at place " + std::to_string(place) + " is out of sight");
    rt::Input::Current().Press({seen.x, seen.y});
    rt::Input::Current().Release({seen.x, seen.y});
}

}  // namespace

bool IsRoomStep(const nlohmann::json& data)
{
    // Exactly one key is required because ReadRoomStep takes the first key as the action and its
    // value as the arguments.
    if (!data.is_object() || data.size() != 1) return false;
    for (const char* action : kActions)
        if (data.contains(action)) return true;
    return false;
}

ScenarioStep ReadRoomStep(const nlohmann::json& data)
{
    ScenarioStep step;
    step.kind = ScenarioStep::Kind::Room;
    step.text = data.begin().key();
    step.args = data.begin().value();
    const nlohmann::json& a = step.args;
    if (step.text == "tapModel") {
        if (!a.is_number_integer()) throw std::runtime_error("tapModel names a place number");
        return step;
    }
    if (!a.is_object()) throw std::runtime_error(step.text + " is an object");
    // Types are checked before value() reads them below, since a wrong type there would throw a
    // JSON error outside the try block.
    for (const char* key : {"yaw", "pitch", "seconds", "width"})
        if (a.contains(key) && !a[key].is_number()) throw std::runtime_error(step.text + ": " + key + " is a number");
    if (a.value("seconds", 0.0f) < 0.0f) throw std::runtime_error(step.text + " lasts zero or more seconds");
    try {
        if (step.text == "poster") {
            // Equal answers mean both keys or neither, and both cases are refused.
            if (a.contains("image") == a.contains("file")) throw std::runtime_error("a poster names either an image or a file");
            // Called only for its exception when the position is missing or malformed; the result
            // is dropped.
            Point(a.at("position"));
            if (!(a.value("width", 0.25f) > 0.0f)) throw std::runtime_error("a poster is more than zero metres wide");
        }
        if (step.text == "walk") Point(a.at("to"));
        if (step.text == "face" && !a.at("place").is_number_integer()) throw std::runtime_error("face names a place number");
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(step.text + ": " + e.what());
    }
    return step;
}

void RunRoomStep(const ScenarioStep& step, rt::SimulatedCamera* camera, float dt, const std::function<void()>& frame)
{
    // Handled before the camera check because a tap needs no simulated camera, and before the
    // lookups by key because its argument is a bare number.
    if (step.text == "tapModel") return TapModel(step.args.get<int>());
    if (!camera) throw std::runtime_error("no simulated camera for " + step.text + " (--no-ar)");
    const nlohmann::json& a = step.args;
    const std::array<float, 2> now = YawPitch(camera->devicePose.rotation);
    if (step.text == "poster") {
        Poster(a, *camera);
    } else if (step.text == "look") {
        // Absolute angles, where an omitted one keeps its current value; `turn` adds its angles to
        // the current ones instead.
        Move(*camera, camera->devicePose.position, {a.value("yaw", now[0]), a.value("pitch", now[1])}, 0.0f, dt, frame);
    } else if (step.text == "turn") {
        Move(*camera, camera->devicePose.position, {now[0] + a.value("yaw", 0.0f), now[1] + a.value("pitch", 0.0f)},
             a.value("seconds", 0.0f), dt, frame);
    } else if (step.text == "walk") {
        Move(*camera, Point(a["to"]), now, a.value("seconds", 0.0f), dt, frame);
    } else if (step.text == "face") {
        Move(*camera, camera->devicePose.position, Facing(*camera, a["place"].get<int>()), a.value("seconds", 0.0f), dt, frame);
    }
}

void LookAround(rt::SimulatedCamera& camera, glm::vec2 pixels)
{
    if (pixels == glm::vec2(0.0f)) return;
    constexpr float kDegreesAPixel = 0.25f;
    const std::array<float, 2> now = YawPitch(camera.devicePose.rotation);
    camera.devicePose.rotation =
        Orientation(now[0] + pixels.x * kDegreesAPixel, glm::clamp(now[1] - pixels.y * kDegreesAPixel, -80.0f, 80.0f));
}

}  // namespace desktop

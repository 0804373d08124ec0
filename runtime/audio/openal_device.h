// An OpenAL Soft device and context that make heard what the sound sources play: each voice of
// a source (its clip, each one-shot) gets an OpenAL source fed by a buffer of its clip, started
// at the voice's position; volume, mute, loop and pause follow the source every frame. The
// spatial blend moves the sound from the listener (0, flat) to the source's place (1, 3D).
#pragma once

#include <memory>
#include <span>
#include <string>

#include <glm/glm.hpp>

namespace rt {

class AudioSource;

class OpenAlDevice {
public:
    // Opens the named device (empty: the default one); null with the reason in `error`.
    static std::unique_ptr<OpenAlDevice> Open(const std::string& deviceName, std::string& error);
    ~OpenAlDevice();
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    // Starts, updates and ends the device's sounds so that they match `sources` this frame;
    // `worldToListener` places the sources relative to the listener.
    void Output(std::span<AudioSource* const> sources, const glm::mat4& worldToListener);

private:
    struct State;
    explicit OpenAlDevice(std::unique_ptr<State> state);
    std::unique_ptr<State> state;
};

}  // namespace rt

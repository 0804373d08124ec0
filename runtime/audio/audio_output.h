// The sound output of an application: where its sound sources are heard. Silent by default:
// the sources keep their virtual time and nothing is played, which is what tests and headless
// runs want. With OpenAL a device plays along, following each frame what the sources play,
// with the listener at the main camera. A device that cannot open is logged once and the
// output stays silent.
#pragma once

#include <memory>
#include <string>

namespace rt {

class Application;
class OpenAlDevice;

enum class AudioBackend { Silent, OpenAL };

class AudioOutput {
public:
    explicit AudioOutput(Application& app);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    static AudioOutput& Current();

    // Switches the output; `deviceName` empty opens the default device. Returns the backend in use.
    AudioBackend Use(AudioBackend backend, const std::string& deviceName = {});
    AudioBackend backend() const { return device ? AudioBackend::OpenAL : AudioBackend::Silent; }

private:
    void Output();

    Application& app;
    std::unique_ptr<OpenAlDevice> device;
    int systemId = 0;
};

// "openal" or "silent"; false for another name.
bool ParseAudioBackend(const std::string& name, AudioBackend& backend);

}  // namespace rt

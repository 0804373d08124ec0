/*
 * Feeds the sound device once a frame with the enabled audio sources of the active and persistent
 * scenes. The constructor registers Output as a system of the Audio phase and the destructor takes
 * it out again, since the registered step holds `this`. Use decides whether there is a device;
 * without one, Output returns at once.
 */
#include "runtime/audio/audio_output.h"

#include "runtime/audio/audio_source.h"
#include "runtime/audio/openal_device.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"
#include "runtime/render/camera.h"

namespace rt {

AudioOutput::AudioOutput(Application& app)
    : app(app), systemId(app.AddSystem(FramePhase::Audio, [this] { Output(); }))
{
}

AudioOutput::~AudioOutput() { app.RemoveSystem(systemId); }

AudioOutput& AudioOutput::Current() { return Application::Current().Service<AudioOutput>(); }

AudioBackend AudioOutput::Use(AudioBackend backend, const std::string& deviceName)
{
    // The old device closes before the new one opens, and a failed open leaves none.
    device.reset();
    if (backend == AudioBackend::Silent) return backend;
    std::string error;
    device = OpenAlDevice::Open(deviceName, error);
    if (!device) PlatformLog::Write("audio: " + error + "; the sound stays silent");
    return this->backend();
}

void AudioOutput::Output()
{
    if (!device) return;
    std::vector<AudioSource*> sources;
    for (Scene* scene : {&app.activeScene(), &app.persistentScene()})
        for (std::size_t i = 0; i < scene->RootCount(); ++i)
            for (AudioSource* source : scene->GetRoot(i)->GetComponentsInChildren<AudioSource>())
                if (source->IsEnabled()) sources.push_back(source);
    const Camera* listener = Camera::Main();
    // Without a main camera the identity matrix puts the listener at the world's origin.
    device->Output(sources, listener ? listener->transform().WorldToLocal() : glm::mat4(1.0f));
}

bool ParseAudioBackend(const std::string& name, AudioBackend& backend)
{
    if (name == "openal") {
        backend = AudioBackend::OpenAL;
    } else if (name == "silent") {
        backend = AudioBackend::Silent;
    } else {
        return false;
    }
    return true;
}

}  // namespace rt

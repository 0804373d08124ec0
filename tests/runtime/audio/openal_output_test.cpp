/*
 * Plays sources through OpenAL Soft into a WAV file and judges the sound by decoding that file
 * again. The fixture first points the library at a configuration that selects the wave writer;
 * `Record` then runs a small scene in real time and returns the recording, whose channels
 * `Loudness` compares. The last test asks for a device that cannot be opened and checks the
 * fallback to silence through the log lines the fixture collects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/audio/audio_output.h"
#include "runtime/audio/audio_source.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/transform.h"
#include "runtime/render/camera.h"
#include "runtime/device/files.h"
#include "support/temp_dir.h"

namespace {

// OpenAL Soft reads its configuration once, when first used: every test of this program plays
// into the wave writer, which records the device's output into a file. The folder of that file
// lives as long as the program, however often the suite runs.
class OpenAlOutputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A static initialiser runs once however often the suite is set up. It has to come before
        // the first use of OpenAL, since a configuration written later would not be read.
        static const bool configured = [] {
            std::ofstream(Folder().path() / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile="
                                                            << (Folder().path() / "out.wav").string() << "\n";
            setenv("ALSOFT_CONF", (Folder().path() / "alsoft.conf").c_str(), 1);
            // This variable takes precedence over the drivers named in the configuration file, so
            // a value from the surrounding environment could bypass the wave writer.
            unsetenv("ALSOFT_DRIVERS");
            return true;
        }();
        (void)configured;
    }
    static const testing_support::TempDir& Folder()
    {
        static const testing_support::TempDir folder;
        return folder;
    }

    OpenAlOutputTest()
    {
        rt::PlatformLog::SetSink([](std::string_view) {});
        rt::PlatformLog::SetHook([this](std::string_view line) {
            // The test that reads `lines` takes the same mutex, so a line logged from another
            // thread cannot interfere.
            std::lock_guard guard(lock);
            lines.emplace_back(line);
        });
    }
    ~OpenAlOutputTest() override
    {
        // The hook captures `this` and must be gone before the fixture's members are destroyed.
        rt::PlatformLog::SetHook({});
        rt::PlatformLog::SetSink({});
    }

    static std::shared_ptr<rt::AudioClip> Tone(float seconds)
    {
        auto clip = std::make_shared<rt::AudioClip>();
        clip->frequency = 22050;
        clip->samples.resize(static_cast<std::size_t>(seconds * 22050));
        for (std::size_t i = 0; i < clip->samples.size(); ++i)
            clip->samples[i] = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * static_cast<float>(i) / 22050.0f);
        return clip;
    }

    // Plays what `setUp` starts on a source for a few of the device's periods (it plays in real
    // time) and returns what the wave writer recorded.
    template <class SetUp>
    static std::shared_ptr<rt::AudioClip> Record(SetUp setUp)
    {
        {
            // The inner block destroys the application before the recording is read, so the file
            // is opened only after the scene has been torn down.
            rt::Application app;
            EXPECT_EQ(app.Service<rt::AudioOutput>().Use(rt::AudioBackend::OpenAL), rt::AudioBackend::OpenAL);
            app.CreateObject("Camera")->AddComponent<rt::Camera>()->isMain = true;
            setUp(*app.CreateObject("Speaker")->AddComponent<rt::AudioSource>());
            // Thirty rounds of 10 ms make about 0.3 s. Each tick advances virtual time by as much
            // as the thread then sleeps, which keeps the sources roughly in step with the device.
            // The 2 s tones therefore do not run out.
            for (int i = 0; i < 30; ++i) {
                app.Tick(0.01f);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        const auto bytes = rt::Files::ReadAllBytes(Folder().path() / "out.wav");
        if (!bytes) throw std::runtime_error("the wave writer wrote nothing");
        return rt::AudioClip::Decode(*bytes, "out");
    }
    // The loudest sample of one channel.
    static float Loudness(const rt::AudioClip& clip, int channel)
    {
        float loudest = 0.0f;
        // Samples are interleaved, so stepping by the channel count stays on one side: channel 1
        // of a stereo clip reads samples 1, 3, 5 and so on.
        for (std::size_t i = static_cast<std::size_t>(channel); i < clip.samples.size(); i += static_cast<std::size_t>(clip.channels))
            loudest = std::max(loudest, std::abs(clip.samples[i]));
        return loudest;
    }

    std::mutex lock;
    std::vector<std::string> lines;
};

TEST_F(OpenAlOutputTest, APlayingClipIsWrittenToTheDeviceAsSound)
{
    const auto recorded = Record([](rt::AudioSource& source) {
        source.clip = Tone(2.0f);
        source.Play();
        source.PlayOneShot(Tone(0.5f), 0.5f);
    });
    // Far below the 0.3 s played, to leave room for a device that starts late.
    EXPECT_GT(recorded->length(), 0.05f);
    EXPECT_GT(Loudness(*recorded, 0), 0.05f) << "the tone was heard, not silence";
}

TEST_F(OpenAlOutputTest, TheSpatialBlendMovesTheSoundFromTheListenerToTheSourcesPlace)
{
    // The listener looks along +z; the source stands two metres to its right.
    for (float blend : {0.0f, 1.0f}) {
        SCOPED_TRACE(blend);
        const auto recorded = Record([blend](rt::AudioSource& source) {
            source.transform().SetPosition({2.0f, 0.0f, 0.0f});
            source.spatialBlend = blend;
            source.clip = Tone(2.0f);
            source.Play();
        });
        // With a mono recording, channel 1 would not be a right side and the comparison would mean
        // nothing.
        ASSERT_EQ(recorded->channels, 2);
        const float left = Loudness(*recorded, 0), right = Loudness(*recorded, 1);
        if (blend == 0.0f) {
            // The allowed difference is relative, a tenth of the right side's loudness, so the
            // overall volume does not matter.
            EXPECT_NEAR(left, right, 0.1f * right) << "flat: as loud on both sides";
        } else {
            EXPECT_GT(right, 1.5f * left) << "placed: heard from the right";
        }
    }
}

TEST_F(OpenAlOutputTest, ADeviceThatDoesNotOpenIsLoggedOnceAndTheSoundStaysSilent)
{
    rt::Application app;
    auto& output = app.Service<rt::AudioOutput>();
    // `Use` returns the backend actually in force, here the silent one instead of the one asked
    // for.
    EXPECT_EQ(output.Use(rt::AudioBackend::OpenAL, "no such device"), rt::AudioBackend::Silent);
    auto* source = app.CreateObject("Speaker")->AddComponent<rt::AudioSource>();
    source->clip = Tone(0.25f);
    source->Play();
    // Three frames reach 0.1875 s. The clip has 5512 samples, just under 0.25 s, so the fourth
    // frame ends it.
    for (int i = 0; i < 3; ++i) app.Tick(0.0625f);
    EXPECT_TRUE(source->isPlaying());
    app.Tick(0.0625f);
    EXPECT_FALSE(source->isPlaying()) << "virtual time goes on without a device";

    std::lock_guard guard(lock);
    // Playing and ticking after the failed opening must not log again.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "audio: the OpenAL device \"no such device\" does not open; the sound stays silent");
}

}  // namespace

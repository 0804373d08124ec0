/*
 * Generated click sounds are decoded and checked for format, length and loudness; Ogg data,
 * garbage and a cut WAV must be refused with an exception.
 */
#include <gtest/gtest.h>

#include "pack/click_sound.h"
#include "runtime/audio/audio_clip.h"

namespace {

TEST(AudioClip, DecodesWavWithItsLength)
{
    const auto clip = rt::AudioClip::Decode(pack::MakeClickSound(440.0f, 0.75f, 22050), "pop");
    EXPECT_EQ(clip->name, "pop");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->frequency, 22050);
    // 0.75 s at 22050 Hz is 16537.5 frames, so the length cannot be met exactly; the tolerance
    // allows about 22 frames.
    EXPECT_NEAR(clip->length(), 0.75f, 1e-3f);
    float loudest = 0.0f;
    for (float s : clip->samples) loudest = std::max(loudest, std::abs(s));
    EXPECT_GT(loudest, 0.3f) << "the tone itself is decoded, not silence";
}

TEST(AudioClip, OggVorbisIsRefusedBeforeAnyDecoderReadsIt)
{
    const auto ogg = pack::MakeClickSound(440.0f, 0.75f, 22050, pack::SoundFormat::Ogg);
    try {
        rt::AudioClip::Decode(ogg, "pop");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "audio clip pop: not a WAV file");
    }
}

TEST(AudioClip, BytesThatAreNoSoundAreRefusedWithAReason)
{
    const std::vector<std::uint8_t> garbage(500, 7);
    try {
        rt::AudioClip::Decode(garbage, "noise");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        EXPECT_EQ(std::string(e.what()).rfind("audio clip noise: ", 0), 0u) << e.what();
    }
    const auto wav = pack::MakeClickSound();
    EXPECT_THROW(rt::AudioClip::Decode(std::span(wav).first(20), "cut"), std::runtime_error);
}

}  // namespace

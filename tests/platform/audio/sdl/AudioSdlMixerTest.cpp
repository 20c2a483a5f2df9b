/*
 * Runs the SDL mixer backend on SDL's dummy audio driver, so that music and effect channels can be
 * tested without sound hardware. The fixture picks the driver through an environment variable and
 * writes a long silent WAV; each test then builds its own backend, which must come after the
 * driver is chosen. Tests judge by the backend's state queries and by the warnings captured
 * meanwhile.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScratchEnvironment.h"
#include "platform/audio/sdl/SdlMixerBackend.h"
#include "platform/util/Log.h"

using namespace engine;

namespace {

// Writes the low `bytes` bytes of v, lowest first as WAV requires, whatever the host's byte order:
// 8000 is 0x1F40 and gives 40 1F 00 00 in four bytes. `bytes` may be at most 4, since shifting a
// 32-bit value by 32 is undefined.
void PutLe(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Silence, 8-bit mono at 8 kHz: long enough that nothing ends while a test runs.
void WriteSilentWav(const std::filesystem::path& file, std::uint32_t seconds) {
    constexpr std::uint32_t rate = 8000;
    const std::uint32_t samples = rate * seconds;
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out the 8 bytes up to and including itself: 44 header bytes - 8 = 36,
    // plus the samples. For 30 seconds that is 240000 + 36.
    PutLe(out, 36 + samples, 4);
    out.write("WAVEfmt ", 8);
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16.
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, rate, 4);
    // Equal to the sample rate because one mono 8-bit sample is one byte.
    PutLe(out, rate, 4);  // bytes per second
    PutLe(out, 1, 2);     // block align
    PutLe(out, 8, 2);     // bits per sample
    out.write("data", 4);
    PutLe(out, samples, 4);
    // 8-bit WAV samples are unsigned with their midpoint at 0x80, so that value is silence and
    // zero would not be.
    const std::vector<char> silence(samples, static_cast<char>(0x80));
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// SDL's silent device, and the warnings logged meanwhile.
class AudioSdlMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver_.Set("dummy");
        WriteSilentWav(dir_.Path() / "long.wav", 30);
    }

    testing_support::ScopedEnvVar driver_{"SDL_AUDIODRIVER"};
    testing_support::ScratchDir dir_;
    testing_support::LogCapture log_;
};

}  // namespace

TEST_F(AudioSdlMixerTest, MusicPausesAndResumesOnTheDummyDevice) {
    SdlMixerBackend backend;
    ASSERT_TRUE(backend.HasDevice());
    const auto clip = backend.Load(dir_.Path() / "long.wav");
    EXPECT_EQ(clip->name, "long");

    EXPECT_FALSE(backend.IsMusicPlaying());
    backend.PlayMusic(*clip, true, 0.5f);
    EXPECT_TRUE(backend.IsMusicPlaying());
    EXPECT_FALSE(backend.IsMusicPaused());
    backend.PauseMusic();
    EXPECT_FALSE(backend.IsMusicPlaying());
    EXPECT_TRUE(backend.IsMusicPaused());
    backend.ResumeMusic();
    EXPECT_TRUE(backend.IsMusicPlaying());
    backend.PauseMusic();
    backend.PlayMusic(*clip, true, 1.0f);  // a new start is not paused
    EXPECT_TRUE(backend.IsMusicPlaying());
    backend.StopMusic();
    EXPECT_FALSE(backend.IsMusicPlaying());
    EXPECT_FALSE(backend.IsMusicPaused());
    EXPECT_TRUE(log_.Of(log::Level::Warning).empty());
}

TEST_F(AudioSdlMixerTest, EffectsOverlapAndStopByGroup) {
    SdlMixerBackend backend;
    ASSERT_TRUE(backend.HasDevice());
    const auto clip = backend.Load(dir_.Path() / "long.wav");
    // The last argument is the group that SoundingEffects and StopEffects select by. One clip may
    // sound on several channels at once.
    backend.PlayEffect(*clip, 1.0f, 1);
    backend.PlayEffect(*clip, 0.5f, 1);
    backend.PlayEffect(*clip, 1.0f, 2);
    EXPECT_EQ(backend.SoundingEffects(1), 2);
    EXPECT_EQ(backend.SoundingEffects(2), 1);
    backend.StopEffects(1);
    EXPECT_EQ(backend.SoundingEffects(1), 0);
    EXPECT_EQ(backend.SoundingEffects(2), 1);
    // Group 2 still holds one channel, so only kEffectChannels - 1 of these calls find a free one
    // and the last three are dropped, without a warning.
    for (int i = 0; i < SdlMixerBackend::kEffectChannels + 2; ++i) backend.PlayEffect(*clip, 1.0f, 3);
    EXPECT_EQ(backend.SoundingEffects(), SdlMixerBackend::kEffectChannels);  // the extra ones are dropped
    backend.StopEffects(SdlMixerBackend::kAllGroups);
    EXPECT_EQ(backend.SoundingEffects(), 0);
    EXPECT_TRUE(log_.Of(log::Level::Warning).empty());
}

TEST_F(AudioSdlMixerTest, UndecodableFileIsSilenceWithOneWarningPerUse) {
    std::ofstream(dir_.Path() / "broken.ogg") << "not a sound";
    SdlMixerBackend backend;
    ASSERT_TRUE(backend.HasDevice());
    // Load returns a clip even for this content. The failure shows when the clip is played, and
    // repeating the same kind of use adds no second warning.
    const auto clip = backend.Load(dir_.Path() / "broken.ogg");
    backend.PlayEffect(*clip, 1.0f, 1);
    backend.PlayEffect(*clip, 1.0f, 1);
    backend.PlayMusic(*clip, true, 1.0f);
    backend.PlayMusic(*clip, true, 1.0f);
    EXPECT_EQ(backend.SoundingEffects(), 0);
    EXPECT_FALSE(backend.IsMusicPlaying());
    EXPECT_EQ(log_.Of(log::Level::Warning).size(), 2u);  // once as an effect, once as music
}

TEST_F(AudioSdlMixerTest, WithoutADeviceEverythingIsSilentAfterOneWarning) {
    // Replaces the fixture's driver before the backend is built, so that opening the device fails.
    driver_.Set("no-such-driver");
    SdlMixerBackend backend;
    EXPECT_FALSE(backend.HasDevice());
    EXPECT_EQ(log_.Of(log::Level::Warning).size(), 1u);
    const auto clip = backend.Load(dir_.Path() / "long.wav");
    EXPECT_EQ(clip->name, "long");
    // From here on each call must do nothing and log nothing; the one warning from construction
    // stays the only one.
    backend.PlayMusic(*clip, true, 1.0f);
    backend.PauseMusic();
    backend.ResumeMusic();
    backend.PlayEffect(*clip, 1.0f, 1);
    backend.StopEffects(SdlMixerBackend::kAllGroups);
    backend.StopMusic();
    EXPECT_FALSE(backend.IsMusicPlaying());
    EXPECT_FALSE(backend.IsMusicPaused());
    EXPECT_EQ(backend.SoundingEffects(), 0);
    EXPECT_EQ(log_.Of(log::Level::Warning).size(), 1u);
}

TEST_F(AudioSdlMixerTest, ClipsOutliveTheirBackend) {
    // Declared outside the block so that the clip is still held when the backend that loaded it,
    // and was playing it, is destroyed.
    AudioClipPtr clip;
    {
        SdlMixerBackend backend;
        clip = backend.Load(dir_.Path() / "long.wav");
        backend.PlayEffect(*clip, 1.0f, 1);
        backend.PlayMusic(*clip, true, 1.0f);
    }
    // A new backend plays the old clip; the mixer stayed open for it.
    SdlMixerBackend backend;
    backend.PlayMusic(*clip, false, 1.0f);
    EXPECT_TRUE(backend.IsMusicPlaying());
    // Gives up the test's own reference while the music is still playing, which must pass without
    // a warning.
    clip.reset();
    EXPECT_TRUE(log_.Of(log::Level::Warning).empty());
}

TEST_F(AudioSdlMixerTest, EveryOggOfTheGameDecodes) {
    const std::filesystem::path folder = std::filesystem::path(GEMFALL_TEST_ASSETS) / "Audio";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no " << folder;
    SdlMixerBackend backend;
    ASSERT_TRUE(backend.HasDevice());
    int decoded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Looks at files directly in the folder, and only at those with a lower-case extension.
        if (entry.path().extension() != ".ogg") continue;
        const auto clip = backend.Load(entry.path());
        backend.PlayMusic(*clip, true, 0.0f);
        EXPECT_TRUE(backend.IsMusicPlaying()) << entry.path();
        // Played as an effect as well as music, because a file can fail separately in each use.
        backend.PlayEffect(*clip, 0.0f, 1);
        // Frees the channel each time round, so that a folder with more files than channels cannot
        // run out of them.
        backend.StopEffects(1);
        ++decoded;
    }
    backend.StopMusic();
    // Without this the test would pass on a folder that holds no .ogg file.
    EXPECT_GT(decoded, 0);
    EXPECT_TRUE(log_.Of(log::Level::Warning).empty());
}

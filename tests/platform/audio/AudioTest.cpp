/*
 * Checks clip loading and AudioSource playback against a null backend that records the requests it
 * gets. The fixture points Resources at a scratch folder and installs the backend in Audio; the
 * tests then write placeholder files, load them as clips, drive sources and compare the recorded
 * requests. Audio and Resources hold process-wide state, so the teardown resets both before the
 * next test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScratchEnvironment.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/time/Clock.h"
#include "platform/util/Log.h"

using namespace engine;
using Op = NullAudioBackend::Op;
using Request = NullAudioBackend::Request;

namespace {

// A scratch assets root and a fresh null backend; warnings are collected.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(root_.Path());
        Audio::SetBackend(backend_);
    }
    void TearDown() override {
        Audio::SetBackend(nullptr);
        Resources::SetRoot({});
    }

    // Creates the parent folders first, because opening an ofstream does not create them and the
    // write would fail silently.
    void AddFile(const std::string& relative) {
        const auto file = root_.Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "not decoded by the null backend";
    }

    testing_support::ScratchDir root_;
    std::shared_ptr<NullAudioBackend> backend_ = std::make_shared<NullAudioBackend>();
    testing_support::LogCapture log_;
};

}  // namespace

// Covers the search rules in one tree: subfolders count, .WAV matches despite its case, and the
// text file and the file outside the folder are left out. Clips are named by file name without
// extension, so win.ogg and win/win.wav collide.
TEST_F(AudioTest, LoadFolderFindsClipsBelowItByName) {
    for (const char* f : {"Audio/win.ogg", "Audio/button.WAV", "Audio/Music/main_music.ogg", "Audio/readme.txt",
                          "Audio/win/win.wav", "Other/lose.ogg"})
        AddFile(f);
    const auto clips = Audio::LoadFolder("Audio");
    std::vector<std::string> names;
    for (const auto& [name, clip] : clips) {
        names.push_back(name);
        EXPECT_EQ(clip->name, name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"button", "main_music", "win"}));
    // Of two files named alike, the first in path order is kept, with a warning.
    EXPECT_EQ(clips.at("win")->file, root_.Path() / "Audio/win.ogg");
    ASSERT_EQ(log_.Of(log::Level::Warning).size(), 1u);
    EXPECT_NE(log_.Of(log::Level::Warning)[0].find("win"), std::string::npos);
}

TEST_F(AudioTest, MissingFolderGivesNoClipsAndOneWarning) {
    EXPECT_TRUE(Audio::LoadFolder("Audio").empty());
    EXPECT_EQ(log_.Of(log::Level::Warning).size(), 1u);
}

TEST_F(AudioTest, EachFileLoadsOnceUntilTheBackendChanges) {
    AddFile("Audio/win.ogg");
    const auto first = Audio::Load("Audio/win");
    ASSERT_NE(first, nullptr);
    // The path with or without its extension and the folder search all lead to one cached clip,
    // hence a single Load request for three lookups.
    EXPECT_EQ(Audio::Load("Audio/win.ogg"), first);
    EXPECT_EQ(Audio::LoadFolder("Audio").at("win"), first);
    EXPECT_EQ(backend_->RequestsOf(Op::Load).size(), 1u);
    // A file that does not exist gives a null clip, not an exception.
    EXPECT_EQ(Audio::Load("Audio/lose"), nullptr);

    auto next = std::make_shared<NullAudioBackend>();
    Audio::SetBackend(next);
    const auto again = Audio::Load("Audio/win");
    // `first` is still held here, so a different pointer means a newly made clip and cannot be a
    // reused address.
    EXPECT_NE(again, first);
    EXPECT_EQ(next->RequestsOf(Op::Load).size(), 1u);
}

TEST_F(AudioTest, SourcesShareTheMusicChannelAndKeepTheirOwnEffects) {
    AddFile("Audio/a.ogg");
    AddFile("Audio/b.ogg");
    Scene scene(std::make_unique<ManualClock>());
    auto node = Node::Create("Sound", scene.Root());
    auto first = node->AddComponent<AudioSource>();
    auto second = node->AddComponent<AudioSource>();
    // The Id is the group under which a source's effects are played and stopped, so two sources on
    // one node must not share it.
    ASSERT_NE(first->Id(), second->Id());

    first->Play();  // no clip: nothing
    EXPECT_TRUE(backend_->RequestsOf(Op::PlayMusic).empty());

    first->clip = Audio::Load("Audio/a");
    first->loop = true;
    first->volume = 0.5f;
    first->Play();
    EXPECT_TRUE(first->IsPlaying());
    first->Pause();
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(first->IsPaused());
    first->UnPause();
    EXPECT_TRUE(first->IsPlaying());

    second->clip = Audio::Load("Audio/b");
    // There is one music channel, so starting b takes it from the first source, which then no
    // longer reports that it is playing.
    second->Play();
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
    backend_->ClearRequests();
    // The channel is no longer the first source's: its calls leave the music alone.
    first->Pause();
    first->UnPause();
    first->Stop();
    // Stop still ends the source's own effects, grouped by its Id, but sends no music request;
    // Pause and UnPause send nothing at all.
    EXPECT_EQ(backend_->Requests(), (std::vector<Request>{{Op::StopEffects, "", false, 0, first->Id()}}));
    EXPECT_TRUE(second->IsPlaying());

    backend_->ClearRequests();
    second->volume = 0.8f;
    // The effect's volume is the source's volume times the scale given here: 0.8 * 0.5 = 0.4. The
    // clip passed in is used, not the source's own.
    second->PlayOneShot(first->clip, 0.5f);
    second->PlayOneShot(nullptr);
    EXPECT_EQ(backend_->Requests(), (std::vector<Request>{{Op::PlayEffect, "a", false, 0.4f, second->Id()}}));

    backend_->ClearRequests();
    // Both sources go with the node. The second one's music ends, and each source stops its own
    // effects, which makes two StopEffects requests.
    Node::DestroyImmediate(node);
    EXPECT_EQ(backend_->MusicClip(), "");
    EXPECT_EQ(backend_->RequestsOf(Op::StopEffects).size(), 2u);
}

TEST_F(AudioTest, PlayRestartsAndCarriesLoopAndVolume) {
    AddFile("Audio/a.ogg");
    // The node has no parent and belongs to no scene; playing does not depend on either.
    auto node = Node::Create("Sound");
    auto source = node->AddComponent<AudioSource>();
    source->clip = Audio::Load("Audio/a");
    source->loop = true;
    source->volume = 0.25f;
    source->Play();
    source->Pause();
    source->Play();  // from the start again, not a resume
    const auto plays = backend_->RequestsOf(Op::PlayMusic);
    ASSERT_EQ(plays.size(), 2u);
    // Music requests carry 0 as their last value, where effect requests carry the source's Id.
    EXPECT_EQ(plays[1], (Request{Op::PlayMusic, "a", true, 0.25f, 0}));
    EXPECT_TRUE(backend_->RequestsOf(Op::ResumeMusic).empty());
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioTest, PrefabFieldsNameClipsByPath) {
    AddFile("Audio/button.wav");
    const auto prefab = Prefab::FromText(
        R"({"name": "Sound", "components": [
              {"type": "AudioSource", "clip": "Audio/button", "loop": true, "volume": 0.5},
              {"type": "AudioSource", "clip": ""}]})",
        "sound");
    const auto sources = prefab->Root()->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    ASSERT_NE(sources[0]->clip, nullptr);
    EXPECT_EQ(sources[0]->clip->name, "button");
    EXPECT_TRUE(sources[0]->loop);
    EXPECT_FLOAT_EQ(sources[0]->volume, 0.5f);
    // An empty path means no clip, whereas a path to a missing file or a value that is not a
    // string fails the whole load, as the loop below checks.
    EXPECT_EQ(sources[1]->clip, nullptr);

    for (const char* bad : {R"("Audio/missing")", "3"}) {
        const std::string text =
            std::string(R"({"name": "Sound", "components": [{"type": "AudioSource", "clip": )") + bad + "}]}";
        EXPECT_THROW(Prefab::FromText(text, "bad"), PrefabError) << bad;
    }
}

TEST_F(AudioTest, TheNullBackendKeepsItsLatestRequestsAndDoesNotGrowForEver) {
    const AudioClip clip{"dianji", {}, nullptr};
    const std::size_t plays = 5 * NullAudioBackend::kKeptRequests;
    // The volume doubles as a serial number, so the last request can be recognised afterwards.
    for (std::size_t i = 0; i < plays; ++i) backend_->PlayEffect(clip, static_cast<float>(i), 0);
    const auto& requests = backend_->Requests();
    EXPECT_GE(requests.size(), NullAudioBackend::kKeptRequests);
    // The backend may hold more than kKeptRequests for a while, as long as it stays below twice
    // that number.
    EXPECT_LT(requests.size(), 2 * NullAudioBackend::kKeptRequests);
    EXPECT_EQ(requests.back().volume, static_cast<float>(plays - 1)) << "the newest is kept";
}

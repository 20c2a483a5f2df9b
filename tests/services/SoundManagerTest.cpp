/*
 * Drives the sound manager against a null audio backend that keeps a list of the requests it gets,
 * so a test can compare exactly which plays, stops and resumes were sent and in what order. The
 * fixture puts the manager and its two sources on one node, with clip files in a scratch folder
 * and the player record in a scratch store. Music and effects are switched through the record,
 * whose setters pass the change on to the live manager, so both have to exist before a switch is
 * flipped.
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
#include "platform/content/Resources.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Clock.h"
#include "platform/util/Log.h"
#include "services/SoundManager.h"
#include "services/UserData.h"

using namespace gemfall;
using engine::NullAudioBackend;
using Op = NullAudioBackend::Op;
using Request = NullAudioBackend::Request;

namespace {

// A scene with the manager on a node with its two sources, an "Audio" folder
// with every clip but "win" and "map_music", a null backend, and a new player
// record saved to a scratch store.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clip folder has to be filled before the node is built, because the manager's
        // dictionary is expected to hold the clips by the end of SetUp.
        engine::Resources::SetRoot(root_.Path());
        std::filesystem::create_directories(root_.Path() / "Audio");
        // The creation test counts these twelve clips. Adding "win" or "map_music" would also
        // break the tests that rely on a name without a clip.
        for (const char* clip : {"main_music", "lose", "level_up", "error", "dianji", "cheers", "button", "xiaochu",
                                 "huanhu", "fireworks_01", "fireworks_02", "fireworks_03"})
            std::ofstream(root_.Path() / "Audio" / (std::string(clip) + ".ogg")) << "clip";
        engine::Audio::SetBackend(backend_);
        // Flipping a sound switch saves the record, so the default store has to be a scratch file
        // here.
        engine::KeyValueStore::SetDefault(std::make_shared<engine::KeyValueStore>(data_.Path() / "prefs.json"));
        UserData::SetInstance(nullptr);

        node_ = engine::Node::Create("Sound");
        // The order matters: the first source becomes the music source and the second the effect
        // source.
        node_->AddComponent<engine::AudioSource>();
        node_->AddComponent<engine::AudioSource>();
        manager_ = node_->AddComponent<SoundManager>();
        node_->SetParent(scene_.Root());
        // Tests compare whole request lists, so anything sent while the node was set up is
        // dropped.
        backend_->ClearRequests();
    }
    void TearDown() override {
        // The node goes first, while the backend and store it works with are still set. The
        // creation test has already destroyed it by the time it gets here.
        engine::Node::DestroyImmediate(node_);
        UserData::SetInstance(nullptr);
        engine::KeyValueStore::SetDefault(nullptr);
        engine::Audio::SetBackend(nullptr);
        engine::Resources::SetRoot({});
    }

    // The record's setters tell the manager themselves.
    static void SetMusic(bool on) { UserData::Instance().SetMusic(on); }
    static void SetEffects(bool on) { UserData::Instance().SetSoundEffects(on); }

    // Members are destroyed in reverse order, so the scene goes before the log capture, the
    // backend and the scratch folders.
    testing_support::ScratchDir root_;
    testing_support::ScratchDir data_;
    std::shared_ptr<NullAudioBackend> backend_ = std::make_shared<NullAudioBackend>();
    testing_support::LogCapture log_;
    engine::Scene scene_{std::make_unique<engine::ManualClock>()};
    engine::Ref<engine::Node> node_;
    engine::Ref<SoundManager> manager_;
};

}  // namespace

TEST(SoundManagerNames, EveryNameHasItsClipAndOthersHaveNone) {
    // Plain integers allow values on both sides of the enum: 2 and -1 have no music and must give
    // an empty name.
    const std::vector<std::pair<int, std::string_view>> music = {
        {0, "main_music"}, {1, "map_music"}, {2, ""}, {-1, ""}};
    for (const auto& [value, clip] : music)
        EXPECT_EQ(SoundManager::GetMusicName(static_cast<MusicName>(value)), clip) << value;
    const std::vector<std::pair<int, std::string_view>> effects = {
        {0, "win"},           {1, "lose"},          {2, "level_up"}, {3, "error"},  {4, "dianji"},
        {5, "cheers"},        {6, "button"},        {7, "xiaochu"},  {8, "huanhu"}, {9, "fireworks_01"},
        {10, "fireworks_02"}, {11, "fireworks_03"}, {12, ""},        {-1, ""},
    };
    for (const auto& [value, clip] : effects)
        EXPECT_EQ(SoundManager::GetEffectName(static_cast<EffectName>(value)), clip) << value;
}

TEST_F(SoundManagerTest, CreationIndexesTheClipsAndTakesTheNodesSources) {
    EXPECT_EQ(SoundManager::Instance(), manager_);
    // Twelve files give twelve entries, keyed by the file name without ".ogg".
    EXPECT_EQ(manager_->soundDictionary.size(), 12u);
    ASSERT_TRUE(manager_->soundDictionary.contains("button"));
    EXPECT_EQ(manager_->soundDictionary.at("button")->name, "button");
    const auto sources = node_->GetComponents<engine::AudioSource>();
    ASSERT_EQ(manager_->audioSources.size(), 2u);
    EXPECT_EQ(manager_->musicAs, sources[0]);
    EXPECT_EQ(manager_->soundEffectAs, sources[1]);

    // Destroying the node has to clear the static instance too, or later callers would reach a
    // dead manager.
    engine::Node::DestroyImmediate(node_);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST_F(SoundManagerTest, PlayMusicLoopsOnTheMusicSourceAndRestartsTheSameMusic) {
    manager_->PlayMusic(MusicName::MAIN_MUSIC);
    EXPECT_TRUE(manager_->musicAs->IsPlaying());
    EXPECT_TRUE(manager_->musicAs->loop);
    manager_->PlayMusic(MusicName::MAIN_MUSIC);
    // Asking for the music already playing restarts it: the track is stopped before the second
    // play. Stopping the source also stops effects in its own group, named by the source's id,
    // hence the StopEffects in between.
    EXPECT_EQ(backend_->Requests(), (std::vector<Request>{{Op::PlayMusic, "main_music", true, 1.0f},
                                                          {Op::StopMusic},
                                                          {Op::StopEffects, "", false, 0, manager_->musicAs->Id()},
                                                          {Op::PlayMusic, "main_music", true, 1.0f}}));
}

TEST_F(SoundManagerTest, MusicWithoutAClipStopsWhatPlayed) {
    manager_->PlayMusic(MusicName::MAIN_MUSIC);
    manager_->PlayMusic(MusicName::MAP_MUSIC);  // "map_music" is not in the folder
    EXPECT_FALSE(manager_->musicAs->IsPlaying());
    EXPECT_EQ(backend_->MusicClip(), "");
    manager_->PlayMusic(static_cast<MusicName>(7));
    // Still the one request from MAIN_MUSIC: neither a name without a clip nor a value without a
    // name sends a play.
    EXPECT_EQ(backend_->RequestsOf(Op::PlayMusic).size(), 1u);
}

TEST_F(SoundManagerTest, MusicOffKeepsThePausedMusicAndOnResumesIt) {
    manager_->PlayMusic(MusicName::MAIN_MUSIC);
    SetMusic(false);
    EXPECT_TRUE(manager_->musicAs->IsPaused());
    backend_->ClearRequests();
    manager_->PlayMusic(MusicName::MAIN_MUSIC);  // the panel opening while music is off
    // With music off the call sends nothing, not even a stop, so the paused track is still there
    // to resume.
    EXPECT_TRUE(backend_->Requests().empty());
    SetMusic(true);
    EXPECT_EQ(backend_->Requests(), (std::vector<Request>{{Op::ResumeMusic}}));
    EXPECT_TRUE(manager_->musicAs->IsPlaying());
    EXPECT_EQ(backend_->MusicClip(), "main_music");
    SetMusic(true);  // already on: no restart
    EXPECT_EQ(backend_->Requests().size(), 1u);
}

TEST_F(SoundManagerTest, MusicOnPlaysNothingWhenNoMusicWasEverStarted) {
    SetMusic(false);
    manager_->PlayMusic(MusicName::MAIN_MUSIC);
    SetMusic(true);
    // Music asked for while the switch is off is not remembered, and nothing was paused, so
    // switching on has nothing to resume.
    EXPECT_FALSE(manager_->musicAs->IsPlaying());
    EXPECT_TRUE(backend_->RequestsOf(Op::PlayMusic).empty());
    EXPECT_TRUE(backend_->RequestsOf(Op::ResumeMusic).empty());
    manager_->PlayMusic(MusicName::MAIN_MUSIC);
    EXPECT_TRUE(manager_->musicAs->IsPlaying());
}

TEST_F(SoundManagerTest, EffectsOverlapOnTheEffectSourceAndMissingOnesAreSkippedSilently) {
    const int group = manager_->soundEffectAs->Id();
    manager_->PlaySoundEffect(EffectName::XIAO_CHU);
    manager_->PlaySoundEffect(EffectName::WIN);  // no "win" clip
    manager_->PlaySoundEffect(static_cast<EffectName>(40));
    manager_->PlaySoundEffect(EffectName::CHEERS);
    manager_->ClickSoundEffect();
    // Five calls give three requests, since the two without a clip send none. No stop stands
    // between them, so a new effect does not cut the one before.
    EXPECT_EQ(backend_->Requests(), (std::vector<Request>{{Op::PlayEffect, "xiaochu", false, 1.0f, group},
                                                          {Op::PlayEffect, "cheers", false, 1.0f, group},
                                                          {Op::PlayEffect, "button", false, 1.0f, group}}));
    EXPECT_TRUE(log_.Texts().empty());
    EXPECT_FALSE(manager_->musicAs->IsPlaying());
}

TEST_F(SoundManagerTest, EffectsOffCutsTheSoundingOnesAndIgnoresRequests) {
    manager_->PlayMusic(MusicName::MAIN_MUSIC);
    manager_->PlaySoundEffect(EffectName::XIAO_CHU);
    backend_->ClearRequests();
    SetEffects(false);
    manager_->PlaySoundEffect(EffectName::XIAO_CHU);
    manager_->ClickSoundEffect();
    // The single request comes from the switch; the two calls after it add nothing. It names the
    // effect source's group, so the music plays on.
    EXPECT_EQ(backend_->Requests(),
              (std::vector<Request>{{Op::StopEffects, "", false, 0, manager_->soundEffectAs->Id()}}));
    EXPECT_TRUE(manager_->musicAs->IsPlaying());
    SetEffects(true);
    // Switching back on sends nothing, so effects that were cut do not start again.
    EXPECT_EQ(backend_->Requests().size(), 1u);
    manager_->ClickSoundEffect();
    EXPECT_EQ(backend_->RequestsOf(Op::PlayEffect).size(), 1u);
}

TEST_F(SoundManagerTest, ButtonHandlersReachTheManagerByName) {
    const engine::TypeInfo* type = engine::TypeOf<SoundManager>();
    engine::ArgList none;
    type->FindMethod("ClickSoundEffect")->invoke(*manager_, none);
    // The argument is a plain 0, which has to arrive as MusicName 0, "main_music".
    engine::ArgList music{0};
    type->FindMethod("PlayMusic")->invoke(*manager_, music);
    EXPECT_EQ(backend_->RequestsOf(Op::PlayEffect).at(0).clip, "button");
    EXPECT_EQ(backend_->MusicClip(), "main_music");
}

TEST_F(SoundManagerTest, ARecordLoadedWithBothSwitchesOffSilencesEveryRequest) {
    // The record is swapped instead of switched through its setters, so the silence has to come
    // from the values it was loaded with.
    UserData::SetInstance(UserData::FromJson(R"({"music":false,"soundEffects":false})"));
    manager_->PlayMusic(MusicName::MAIN_MUSIC);
    manager_->PlaySoundEffect(EffectName::XIAO_CHU);
    manager_->ClickSoundEffect();
    EXPECT_TRUE(backend_->Requests().empty());
    EXPECT_FALSE(manager_->musicAs->IsPlaying());
}

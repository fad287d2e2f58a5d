// A window opens without waiting for the sounds: until the bank rendered in the background
// arrives, effects are silent; once it is in, effects play the same samples a waiting build
// gets, and the music starts if it was meant to be playing.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/scene/scene_builder.h"
#include "game/scene/sound_bank.h"
#include "game/screens/sound_manager.h"
#include "game/state/game_manager.h"

namespace {

/// What the device would hear: each start of a clip that had samples at that moment.
class HeardAudio : public engine::AudioBackend {
 public:
  struct Start {
    std::string clip;
    bool loop;
    size_t samples;
  };
  std::vector<Start> starts;
  std::map<uint32_t, bool> playing;

  void Play(uint32_t voice, engine::AudioClipHandle clip, bool loop, float) override {
    const engine::AudioClip* c = engine::AudioClips::Get(clip);
    if (c && !c->samples.empty()) starts.push_back({c->name, loop, c->samples.size()});
    playing[voice] = true;
  }
  void Stop(uint32_t voice) override { playing[voice] = false; }
  bool IsPlaying(uint32_t voice) const override {
    auto it = playing.find(voice);
    return it != playing.end() && it->second;
  }
  void SetVolume(uint32_t, float) override {}

  int Heard(const std::string& name) const {
    int n = 0;
    for (const Start& s : starts) n += s.clip == name;
    return n;
  }
};

bool BankArrived() {
  for (std::string_view name : content::SoundBankNames()) {
    const engine::AudioClip* c = engine::AudioClips::Get(engine::AudioClips::Find(name));
    if (!c || c->samples.empty()) return false;
  }
  return true;
}

struct MusicCase {
  const char* name;
  int stateAtStart;       // the stored music state when the scene starts
  bool switchedOffEarly;  // the music button turns it off before the bank arrives
  bool musicHeard;
};

class SoundArrival : public ::testing::TestWithParam<MusicCase> {
 protected:
  void SetUp() override {
    engine::Prefs::Install(&prefs_);
    engine::Random::Seed(7);
    engine::Time::SetTimeScale(1.0f);
    GameManager::ResetSession();
    engine::Audio::SetBackend(&audio_);
  }
  void TearDown() override {
    scene_.reset();
    engine::Audio::SetBackend(nullptr);
    GameManager::ResetSession();
    engine::Prefs::Install(nullptr);
  }
  /// Frames until the bank is in (bounded: a slow sanitizer build still renders it in seconds).
  void FramesUntilArrival() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!BankArrived() && std::chrono::steady_clock::now() < deadline) {
      scene_->Frame(engine::InputState{}, 1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(BankArrived()) << "the sound bank never arrived";
  }

  engine::MemoryPrefStore prefs_;
  HeardAudio audio_;
  std::unique_ptr<engine::Scene> scene_;
};

TEST_P(SoundArrival, EarlySoundsAreSilentLaterOnesPlayAndTheMusicFollowsItsSetting) {
  const MusicCase& k = GetParam();
  scene_ = std::make_unique<engine::Scene>();
  std::string error;
  ASSERT_TRUE(BuildGameScene(*scene_, HOOPFALL_ASSET_DIR, &error, /*waitForSounds=*/false))
      << error;
  GameManager::SetMusicState(k.stateAtStart);
  scene_->Begin();  // the sound manager binds its sources and applies the music setting
  ASSERT_NE(SoundManager::instance, nullptr);
  SoundManager& sounds = *SoundManager::instance;
  // Every source is bound by its clip's name before any samples exist.
  ASSERT_NE(sounds.Music, nullptr);
  ASSERT_NE(sounds.UIClick, nullptr);

  // Before the first frame the bank cannot have been handed over: nothing is heard.
  sounds.PlaySound("UIClick");
  EXPECT_TRUE(audio_.starts.empty());
  EXPECT_EQ(sounds.PlayCount("UIClick"), 1);  // asked for and counted, but silent
  EXPECT_EQ(sounds.Music->waitingForClip(), k.stateAtStart != 0);
  if (k.switchedOffEarly) {
    GameManager::SetMusicState(0);
    sounds.MusicOnOff();
  }
  FramesUntilArrival();

  EXPECT_EQ(audio_.Heard("UIClick"), 0) << "an early effect must not play late";
  EXPECT_EQ(audio_.Heard("Music"), k.musicHeard ? 1 : 0);
  EXPECT_EQ(sounds.Music->isPlaying(), k.musicHeard);
  if (k.musicHeard) {
    EXPECT_TRUE(audio_.starts.front().loop);
  }

  // The arrived clips are the bank a waiting build registers, sample for sample.
  const std::vector<content::RenderedSound> bank = content::RenderSoundBank();
  ASSERT_EQ(bank.size(), content::SoundBankNames().size());
  for (const content::RenderedSound& r : bank) {
    SCOPED_TRACE(std::string(r.name));
    const engine::AudioClip* c = engine::AudioClips::Get(engine::AudioClips::Find(r.name));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sampleRate, 44100);
    EXPECT_TRUE(c->samples == r.pcm);
  }

  sounds.PlaySound("UIClick");
  sounds.PlaySound("BallTap");
  EXPECT_EQ(audio_.Heard("UIClick"), 1);
  EXPECT_EQ(audio_.Heard("BallTap"), 1);
  EXPECT_EQ(audio_.Heard("Music"), k.musicHeard ? 1 : 0) << "the music starts only once";
}

INSTANTIATE_TEST_SUITE_P(, SoundArrival,
                         ::testing::Values(MusicCase{"MusicOn", 1, false, true},
                                           MusicCase{"MusicOff", 0, false, false},
                                           MusicCase{"SwitchedOffWhileWaiting", 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundArrivalEngine, ALoopingSourceStartsOnArrivalUnlessStoppedMeanwhile) {
  HeardAudio audio;
  engine::Audio::SetBackend(&audio);
  struct Case {
    const char* name;
    bool loop;
    bool stopMeanwhile;
    int heardOnArrival;
  };
  for (const Case& k : {Case{"loop", true, false, 1}, Case{"loop stopped", true, true, 0},
                        Case{"one-shot", false, false, 0}}) {
    SCOPED_TRACE(k.name);
    audio.starts.clear();
    const std::string clip = std::string("arrival_test_") + k.name;
    engine::Scene scene;
    engine::AudioSource& src = scene.CreateObject("Source").AddComponent<engine::AudioSource>();
    src.SetLoop(k.loop);
    src.SetClip(engine::AudioClips::Add(clip, 8000, {}));
    src.Play();
    if (k.stopMeanwhile) src.Stop();
    EXPECT_TRUE(audio.starts.empty());
    engine::AudioClips::Add(clip, 8000, std::vector<int16_t>(80, 100));
    src.ClipArrived();
    src.ClipArrived();  // a second hand-over starts nothing more
    EXPECT_EQ(audio.Heard(clip), k.heardOnArrival);
    src.Play();  // with its samples in, every source plays at once
    EXPECT_EQ(audio.Heard(clip), k.heardOnArrival + 1);
  }
  engine::Audio::SetBackend(nullptr);
}

}  // namespace

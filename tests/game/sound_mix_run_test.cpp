// The sound of a whole run as the device would mix it: every clip the game starts, summed at
// its volume from the frame it started on, the music under all of it, until the game-over
// screen. Nothing may clip, the crash included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "app/autoplay_bot.h"
#include "app_game_fixture.h"
#include "engine/audio.h"
#include "game/screens/sound_manager.h"
#include "game/state/game_manager.h"

namespace {

/// Keeps what each voice was told to play, and when (in frames).
class RecordingAudio : public engine::AudioBackend {
 public:
  struct Event {
    long frame;
    uint32_t voice;
    engine::AudioClipHandle clip;  // empty: stop
    bool loop;
    float volume;
  };
  long frame = 0;
  std::vector<Event> events;
  std::map<uint32_t, float> volumes;

  void Play(uint32_t voice, engine::AudioClipHandle clip, bool loop, float volume) override {
    events.push_back({frame, voice, clip, loop, volume});
    playing_[voice] = true;
  }
  void Stop(uint32_t voice) override {
    events.push_back({frame, voice, {}, false, 0});
    playing_[voice] = false;
  }
  bool IsPlaying(uint32_t voice) const override {
    auto it = playing_.find(voice);
    return it != playing_.end() && it->second;
  }
  void SetVolume(uint32_t, float) override {}

  /// The peak of the mix over the first `frames` frames, as a fraction of full scale.
  double MixPeak(long frames, int rate) const {
    const long length = frames * rate / 60;
    std::vector<double> mix(static_cast<size_t>(length), 0.0);
    for (size_t i = 0; i < events.size(); ++i) {
      const Event& e = events[i];
      const engine::AudioClip* clip = engine::AudioClips::Get(e.clip);
      if (!clip || clip->samples.empty()) continue;
      // The voice sounds until its next event (a restart or a stop).
      long end = length;
      for (size_t j = i + 1; j < events.size(); ++j)
        if (events[j].voice == e.voice) {
          end = events[j].frame * rate / 60;
          break;
        }
      const long start = e.frame * rate / 60;
      const long n = static_cast<long>(clip->samples.size());
      for (long t = start; t < std::min(end, length); ++t) {
        const long k = t - start;
        if (k >= n && !e.loop) break;
        mix[size_t(t)] += e.volume * clip->samples[size_t(k % n)];
      }
    }
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    return peak / 32767.0;
  }

 private:
  std::map<uint32_t, bool> playing_;
};

TEST(SoundMix, AWholeRunToTheGameOverScreenNeverClips) {
  // Every run played is checked; it goes on until two runs had the bot kicking (three taps or
  // more), whichever seeds those are, so a change of content or bot moves the seeds, not the
  // strength of the check.
  int kickedRuns = 0;
  for (unsigned long long seed = 3; seed < 15 && kickedRuns < 2; ++seed) {
    app_game::Game g(seed);
    RecordingAudio rec;
    engine::Audio::SetBackend(&rec);
    // The scene started its music while it was built, before the recorder: start it again.
    ASSERT_NE(SoundManager::instance, nullptr);
    SoundManager::instance->MusicOnOff();
    auto step = [&](const engine::InputState& in) {
      g.rt.Step(in);
      ++rec.frame;
    };
    for (int i = 0; i < 600 && app::ActivePopup() != 1; ++i) step({});
    ASSERT_TRUE(app::PressButton(g.rt.scene(), "PlayButton"));
    step({});
    ASSERT_TRUE(app::PressButton(g.rt.scene(), "TapToPlayButton"));
    app::AutoplayBot bot(g.rt.scene(), false);
    long f = 0;
    for (; f < 60 * 90 && app::ActivePopup() != 3; ++f) {
      engine::InputState in;
      bot.Think(in);
      step(in);
    }
    for (int i = 0; i < 90; ++i) step({});
    engine::Audio::SetBackend(nullptr);
    ASSERT_EQ(app::ActivePopup(), 3) << "seed " << seed << ": the run did not end";

    std::map<std::string, int> played;
    for (const auto& e : rec.events)
      if (const engine::AudioClip* c = engine::AudioClips::Get(e.clip)) ++played[c->name];
    EXPECT_EQ(played["Music"], 1);
    if (played["BallTap"] >= 3) ++kickedRuns;
    EXPECT_EQ(played["Destroyy"], 1);
    EXPECT_EQ(played["GameOver"], 1);
    const double peak = rec.MixPeak(rec.frame, 44100);
    const double dbfs = 20 * std::log10(std::max(peak, 1e-9));
    std::printf("seed %llu: %ld frames, %d rings, mix peak %.1f dBFS\n", seed, rec.frame,
                GameManager::LevelCount - 1, dbfs);
    EXPECT_LE(dbfs, -1.0) << "seed " << seed;
    EXPECT_GE(dbfs, -9.0) << "seed " << seed << ": a run should not be that quiet";
  }
  EXPECT_EQ(kickedRuns, 2) << "fewer than two runs in which the bot kicked three times";
}

}  // namespace

// Record and replay: the Runtime's side of --record and --replay (the file is recording.h's).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/autoplay_bot.h"
#include "app/runtime.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The camera's pixel size, which the game's camera band reads: a replay gives every frame the
// one the session's frame had.
void CameraSize(float& w, float& h) {
  engine::Camera* cam = engine::Camera::main();
  // Without a main camera the size is 0 by 0, and a recorded frame then carries that.
  w = cam ? cam->pixelWidth() : 0;
  h = cam ? cam->pixelHeight() : 0;
}

}  // namespace

std::string Runtime::HashText() {
  char hash[32];
  // Sixteen hex digits with leading zeros, so 255 gives 00000000000000ff. Replay compares this
  // text with the one FinishRecording wrote, so a change of format makes older recordings fail.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(StateHash()));
  return hash;
}

int Runtime::PrepareReplay(std::string* error) {
  // Returns 0 to go on, 64 when the recording cannot be used and 1 when the save's folder cannot
  // be made. The session's start is passed on through options_, so this has to run before anything
  // is built from them.
  if (options_.replay.empty()) return 0;
  auto rec = std::make_unique<Recording>();
  if (!LoadRecording(options_.replay, rec.get(), error)) return 64;
  if (!engine::ParseIso8601(rec->clock)) {
    *error = options_.replay + ":1: header field 'clock' is not an ISO 8601 UTC time";
    return 64;
  }
  // The session's start, exactly: its seed, settings, window, launch reminder and save (in a
  // folder of the replay's own, so the player's save is never touched).
  options_.seed = rec->seed;
  options_.sets.assign(rec->settings.begin(), rec->settings.end());
  options_.width = rec->width;
  options_.height = rec->height;
  options_.fromNotification = rec->launchChannel;
  options_.fresh = true;
  // The recorded steps supply the input, so the bot has to stay out of it.
  options_.autoplay = false;
  if (options_.dataDir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "hoopfall-replay-XXXXXX").string();
    // mkdtemp fills in the six X's in place; afterwards pattern holds the real folder name.
    if (!mkdtemp(pattern.data())) {
      *error =
          "cannot make a folder for the replay's save in " + fs::temp_directory_path().string();
      return 1;
    }
    // replayDir_ is set just for a folder made here; a data folder given in the options leaves it
    // as it was.
    replayDir_ = options_.dataDir = pattern;
  }
  for (const std::string& key : rec->secretsLeftOut)
    engine::Log::Warning("replay: the recording left out the setting '" + key +
                         "'; this machine's value is used");
  // Comes last, so a failed preparation leaves no recording behind in replay_.
  replay_ = std::move(rec);
  return 0;
}

void Runtime::RestoreRecordedSave() {
  // Emptied first: a key the session did not have would otherwise stay and could change what the
  // game does.
  store_->DeleteAll();
  for (auto& [key, value] : replay_->save) {
    if (auto* i = std::get_if<int>(&value))
      store_->SetInt(key, *i);
    else
      store_->SetString(key, std::get<std::string>(value));
  }
}

int Runtime::StartRecording(std::string* error) {
  if (options_.record.empty()) return 0;
  Recording header;
  header.seed = seed_;
  header.clock = engine::FormatIso8601(engine::Clock::UtcNow());
  header.width = options_.width;
  header.height = options_.height;
  header.launchChannel = options_.fromNotification;
  header.windowText = !platform_->headless();
  // A recording is what a player sends with a bug report: ids and keys stay on the machine.
  for (auto& [key, value] : engine::Settings::All()) {
    // The header gets the key's name without its value; PrepareReplay warns about each name in
    // this list.
    if (engine::Settings::IsSecret(key))
      header.secretsLeftOut.push_back(key);
    else
      header.settings[key] = value;
  }
  // RestoreRecordedSave puts this snapshot back, so it has to be taken before the session's frames
  // change the store.
  header.save = store_->Snapshot();
  recorder_ = std::make_unique<RecordingWriter>();
  if (!recorder_->Open(options_.record, header, error)) {
    // A null recorder_ turns the recording calls below into no-ops, so a failed open must not
    // leave one set.
    recorder_.reset();
    return 1;
  }
  return 0;
}

void Runtime::RecordFrame(double dt, const engine::InputState& input) {
  if (!recorder_) return;
  float w, h;
  CameraSize(w, h);
  recorder_->Frame(dt, input, w, h);
}

void Runtime::RecordAppPause(bool paused) {
  if (!recorder_) return;
  if (paused) {
    // The steady clock measures the absence, so setting the system time meanwhile does not change
    // it.
    pausedAt_ = std::chrono::steady_clock::now();
    recorder_->Pause();
    return;
  }
  // The game's clock went on while the app was away; the replay moves it the same.
  double away = std::chrono::duration<double>(std::chrono::steady_clock::now() - pausedAt_).count();
  recorder_->Resume(away);
  if (manualClock_) manualClock_->Advance(away);
}

void Runtime::FinishRecording() {
  // A recording left without an end can still be replayed, but Replay then has no hash to compare
  // with.
  if (!recorder_ || !recorder_->isOpen() || !scene_) return;
  recorder_->End(frames_, HashText());
  if (!options_.quiet)
    std::fprintf(stdout, "recorded %lld frames to %s: state hash %s\n", frames_,
                 options_.record.c_str(), HashText().c_str());
}

int Runtime::Replay() {
  const bool windowed = !platform_->headless();
  auto last = std::chrono::steady_clock::now();
  for (const RecordedStep& s : replay_->steps) {
    switch (s.kind) {
      case RecordedStep::Kind::Pause:
        paused_ = true;
        scene_->SendAppPause(true);
        // Pause, Resume and Press steps act between frames: they skip the code below the switch
        // and do not count in frames_.
        continue;
      case RecordedStep::Kind::Resume:
        // The clock moves before the scene hears of the return, so its handler already sees the
        // time spent away.
        manualClock_->Advance(s.away);
        paused_ = false;
        scene_->SendAppPause(false);
        continue;
      case RecordedStep::Kind::Press:
        if (!PressButton(*scene_, s.command)) {
          std::fprintf(stderr,
                       "hoopfall: replay of %s went its own way at frame %lld: the button '%s' "
                       "the session pressed is not there\n",
                       options_.replay.c_str(), frames_, s.command.c_str());
          return 1;
        }
        continue;
      case RecordedStep::Kind::Frame:
        break;
    }
    if (windowed) {
      // Watchable: the window shows the session at its own pace and can be closed.
      engine::InputState ignored;
      engine::AppEvents events;
      platform_->PollEvents(ignored, events);
      if (events.quit) {
        std::fprintf(stderr, "hoopfall: replay closed at frame %lld\n", frames_);
        return 1;
      }
      auto due = last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(s.dt));
      std::this_thread::sleep_until(due);
      // Taken from the real wake-up time, so after a slow frame the replay runs late and does not
      // rush to catch up.
      last = std::chrono::steady_clock::now();
    }
    // Camera size and clock are set before the scene runs, because the frame must see the values
    // the session's frame saw.
    if (engine::Camera* cam = engine::Camera::main()) cam->SetPixelSize(s.viewW, s.viewH);
    manualClock_->Advance(s.dt);
    scene_->Frame(s.input, s.dt);
    content_->AfterFrame(*scene_);
    ++frames_;
    if (windowed) Render();
  }
  const std::string hash = HashText();
  if (!options_.dumpState.empty()) {
    std::string why;
    // A failed dump is reported, but the exit code still comes from the comparison below.
    if (!WriteDump(options_.dumpState, &why)) std::fprintf(stderr, "hoopfall: %s\n", why.c_str());
  }
  std::fprintf(stdout, "replayed %lld frames of %s: state hash %s\n", frames_,
               options_.replay.c_str(), hash.c_str());
  if (!replay_->endHash) {
    std::fprintf(stdout,
                 "the recording has no end (the session was cut off); nothing to compare with\n");
    return 0;
  }
  // Hash and frame count must both match. A missing count becomes -1, which counts as a
  // difference.
  if (*replay_->endHash != hash || replay_->endFrames.value_or(-1) != frames_) {
    std::fprintf(stderr,
                 "hoopfall: the replay ended in state %s after %lld frames; the session "
                 "ended in %s after %lld\n",
                 hash.c_str(), frames_, replay_->endHash->c_str(), replay_->endFrames.value_or(-1));
    return 1;
  }
  std::fprintf(stdout, "the same state the session ended in\n");
  return 0;
}

}  // namespace app

// A played session written down and played back: a real windowed session (variable frame
// times, mouse clicks from the system's event queue) recorded, then replayed without a window
// to the very state it ended in; the same recording under another seed does not.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_paths.h"
#include "app/recording.h"
#include "app/runtime.h"
#include "platform/sdl/sdl_event_injection.h"
#include "temp_dir.h"

namespace {

namespace inject = platform::sdl_inject;

using test_support::TempDir;

struct Replayed {
  int code = -1;
  std::string out;
};

Replayed ReplayBinary(const std::string& file, bool headless) {
  std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") +
                    HOOPFALL_BIN + "' -q --replay '" + file + "'" +
                    (headless ? " --headless" : "") + " 2>&1";
  Replayed r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.out += buf;
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<std::string> Lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

void Write(const std::string& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::trunc);
  for (auto& l : lines) out << l << "\n";
}

TEST(RecordReplay, AWindowedSessionReplaysHeadlessToTheSameState) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  TempDir dir;
  const std::string file = dir.path() + "/session.jsonl";
  {
    app::Runtime rt;
    app::Options o;
    o.quiet = true;
    o.dataDir = dir.path();
    o.record = file;
    o.frames = 40000;  // a bound, should the quit below get lost
    o.render = true;   // drawn in software (no GL driver in the test's process)
    o.width = 270;     // a small window draws quickly
    o.height = 480;
    std::string err;
    ASSERT_EQ(rt.Init(o, app::MakeDefaultContent(), &err), 0) << err;
    // A player at the window (a quarter of the reference size): once home shows, play; tap
    // to start; tap the ball five times; close the window. Each click goes on the system's
    // event queue, down and, a few frames later, up.
    int step = 0, wait = 0;
    rt.beforeEachPoll = [&] {
      auto mouse = [](inject::Phase phase, float x, float y) {
        inject::Pointer(inject::Source::Mouse, phase, x, y);
      };
      if (wait > 0) {
        --wait;
        return;
      }
      const int popup = app::ActivePopup();
      if (step == 0 && popup == 1) {
        mouse(inject::Phase::Down, 135, 316);  // PlayButton
      } else if (step == 1) {
        mouse(inject::Phase::Up, 135, 316);
      } else if (step >= 2 && step < 14 && popup == 0) {
        // The tap-to-play area, then the ball's taps.
        mouse(step % 2 == 0 ? inject::Phase::Down : inject::Phase::Up, 135, 275);
      } else if (step == 14) {
        inject::App(inject::AppChange::Quit);
      } else {
        return;
      }
      ++step;
      wait = step % 2 == 1 ? 3 : 25;
    };
    rt.Run();
    EXPECT_EQ(step, 15) << "the session ended before its last click";
  }

  app::Recording rec;
  std::string err;
  ASSERT_TRUE(app::LoadRecording(file, &rec, &err)) << err;
  ASSERT_TRUE(rec.endHash && rec.endFrames);
  std::set<double> dts;
  int presses = 0;
  for (const app::RecordedStep& s : rec.steps) {
    if (s.kind != app::RecordedStep::Kind::Frame) continue;
    dts.insert(s.dt);
    presses += s.input.pointerDown ? 1 : 0;
  }
  EXPECT_GT(dts.size(), 10u) << "a window's frames take their own time";
  EXPECT_EQ(presses, 7) << "every click made it into the recording";

  Replayed headless = ReplayBinary(file, true);
  EXPECT_EQ(headless.code, 0) << headless.out;
  EXPECT_NE(headless.out.find("state hash " + *rec.endHash), std::string::npos) << headless.out;

  // Another seed: the same taps land in another game, and the replay says so.
  std::vector<std::string> lines = Lines(file);
  const std::string seed = "\"seed\":" + std::to_string(rec.seed);
  ASSERT_NE(lines[0].find(seed), std::string::npos) << lines[0];
  lines[0].replace(lines[0].find(seed), seed.size(), "\"seed\":" + std::to_string(rec.seed + 1));
  const std::string moved = dir.path() + "/moved.jsonl";
  Write(moved, lines);
  Replayed changed = ReplayBinary(moved, true);
  EXPECT_EQ(changed.code, 1) << changed.out;
  EXPECT_NE(changed.out.find("the session ended in " + *rec.endHash), std::string::npos)
      << changed.out;
}

TEST(RecordReplay, DamagedRecordingsAreRefusedNamingTheLine) {
  TempDir dir;
  const std::string head =
      "{\"hoopfall_recording\":1,\"seed\":3,\"clock\":\"2026-12-22T10:00:00Z\",\"width\":540,"
      "\"height\":960,\"settings\":{\"ads.fill\":\"0\"},\"save\":{\"Coins\":5,\"Name\":\"x\"}}";
  struct Case {
    std::vector<std::string> lines;
    const char* where;  // "" when it must load
  } cases[] = {
      {{head, "[0.016,5,10.5,20,540,960]", "{\"pause\":true}", "{\"resume\":2.5}",
        "{\"press\":\"PlayButton\"}", "{\"end\":{\"frames\":1,\"hash\":\"00ff\"}}"},
       ""},
      {{head, "[0.016,0,0,0,540,960]"}, ""},  // cut off: no end line
      {{"{\"seed\":3}"}, ":1:"},
      {{"{\"hoopfall_recording\":2}"}, ":1:"},
      {{head, "[0.016,0,0,0]"}, ":2:"},
      {{head, "[0.016,0,0,0,540,960]", "[5,0,0,0,540,960]"}, ":3:"},
      {{head, "[0.016,64,0,0,540,960]"}, ":2:"},
      {{head, "not json"}, ":2:"},
      {{head, "{\"what\":1}"}, ":2:"},
      {{head, "{\"end\":{\"frames\":1,\"hash\":\"00\"}}", "[0.016,0,0,0,540,960]"}, ":3:"},
  };
  for (const Case& c : cases) {
    const std::string file = dir.path() + "/r.jsonl";
    Write(file, c.lines);
    app::Recording rec;
    std::string err;
    bool ok = app::LoadRecording(file, &rec, &err);
    if (*c.where == '\0') {
      EXPECT_TRUE(ok) << c.lines.back() << ": " << err;
    } else {
      EXPECT_FALSE(ok) << c.lines.back();
      EXPECT_NE(err.find(file + c.where), std::string::npos) << err;
    }
  }
  // What the full one reads back as.
  Write(dir.path() + "/r.jsonl", cases[0].lines);
  app::Recording rec;
  std::string err;
  ASSERT_TRUE(app::LoadRecording(dir.path() + "/r.jsonl", &rec, &err)) << err;
  EXPECT_EQ(rec.seed, 3u);
  EXPECT_EQ(rec.settings.at("ads.fill"), "0");
  EXPECT_EQ(std::get<int>(rec.save.at("Coins")), 5);
  EXPECT_EQ(std::get<std::string>(rec.save.at("Name")), "x");
  ASSERT_EQ(rec.steps.size(), 4u);
  EXPECT_TRUE(rec.steps[0].input.pointerDown && rec.steps[0].input.pointerHeld);
  EXPECT_FALSE(rec.steps[0].input.pointerUp);
  EXPECT_EQ(rec.steps[0].input.pointer.x, 10.5f);
  EXPECT_EQ(rec.steps[2].away, 2.5);
  EXPECT_EQ(rec.steps[3].command, "PlayButton");
  EXPECT_EQ(rec.endHash, "00ff");
}

}  // namespace

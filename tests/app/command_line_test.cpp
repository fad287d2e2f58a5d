// The program as a player starts it from a terminal: what it prints and how it ends when there
// is no display or no sound card, and the screenshot that waits for the home screen.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int code = -1;
  std::string err;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hoopfall-cli-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// Runs the game with `env` (an `env` argument list) in front, keeping its stderr. A game
  /// that opened a window leaves a few allocations of SDL's drivers behind at exit, which
  /// the sanitizer builds would report as this test's failure; its leak check stays off.
  GameRun Game(const std::string& env, const std::string& args) {
    std::string cmd = "cd '" + dir_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                      "-u SDL_VIDEODRIVER -u SDL_AUDIODRIVER HOME='" + dir_.string() + "' " +
                      "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + env + " '" + HOOPFALL_BIN +
                      "' --data-dir '" + dir_.string() + "' " + args + " 2>err.txt >/dev/null";
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir_ / "err.txt")};
  }

  fs::path dir_;
};

TEST_F(CommandLine, AWindowWithNoDisplayEndsWithOneClearLineUnlessAHiddenDriverWasAskedFor) {
  GameRun none = Game("", "--frames 5");
  EXPECT_EQ(none.code, 1) << none.err;
  EXPECT_NE(none.err.find("no display"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << none.err;

  GameRun asked = Game("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy", "--frames 5");
  EXPECT_EQ(asked.code, 0) << asked.err;

  // A scenario's hidden window needs no display at all.
  std::ofstream(dir_ / "s.txt") << "frames 2\n";
  GameRun hidden = Game("SDL_AUDIODRIVER=dummy", "--render --script s.txt");
  EXPECT_EQ(hidden.code, 0) << hidden.err;
}

TEST_F(CommandLine, NoSoundCardGivesOneWarningAndNoAlsaChatter) {
  // ALSA asked for by name, so a machine whose desktop sound server is missing still probes
  // ALSA. With a card there, nothing is printed at all.
  GameRun r = Game("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa", "--frames 3");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
  EXPECT_LE(CountOf(r.err, "[warning] sound:"), 1) << r.err;

  // -q hides the one warning too.
  GameRun quiet = Game("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa", "-q --frames 3");
  EXPECT_EQ(quiet.code, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
}

TEST_F(CommandLine, ScreenshotAtHomeStopsOnTheHomeScreenNotTheLoadingBar) {
  GameRun r =
      Game("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
           "-q --frames 30000 --screenshot-at home --screenshot home.png --dump-state state.json");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_GT(fs::file_size(dir_ / "home.png"), 1000u);
  nlohmann::json state = nlohmann::json::parse(ReadAll(dir_ / "state.json"));
  EXPECT_EQ(state["popup"], 1) << "the run should end on the home screen";

  // --frames still bounds the run when the home screen comes later.
  GameRun early = Game("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                       "-q --frames 2 --screenshot-at home --dump-state early.json");
  ASSERT_EQ(early.code, 0) << early.err;
  EXPECT_EQ(nlohmann::json::parse(ReadAll(dir_ / "early.json"))["frame"], 2);

  GameRun bad = Game("", "--screenshot-at later");
  EXPECT_EQ(bad.code, 64);
  EXPECT_NE(bad.err.find("--screenshot-at"), std::string::npos) << bad.err;
}

}  // namespace

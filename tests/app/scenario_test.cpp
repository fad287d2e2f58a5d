// The scenario language: parsing, comparisons, and the exit codes of the real binary.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/scenario.h"

namespace {

using app::ParseScenario;
using V = app::ScenarioStep::Verb;

TEST(ScenarioParse, EveryVerbParses) {
  auto r = ParseScenario(
      "# comment\n"
      "\n"
      "frames 10\n"
      "seconds 1.5\n"
      "tap\n"
      "tap 540 960\n"
      "press PlayButton\n"
      "back\n"
      "clock +24h\n"
      "clock -90m\n"
      "clock set 2026-12-22T10:00:00Z\n"
      "set ads.fill 0\n"
      "autoplay on\n"
      "expect label.LevelText == \"Level 1\"\n"
      "dump out.json\n",
      "s.txt");
  ASSERT_TRUE(r.ok()) << r.error;
  // The script has 15 lines, but the comment and the blank line yield no step, which leaves 13.
  // Indexes below count steps, not lines.
  ASSERT_EQ(r.steps.size(), 13u);
  EXPECT_EQ(r.steps[0].count, 10);
  // Seconds are turned into frames while parsing, at 60 a second: 1.5 * 60 = 90.
  EXPECT_EQ(r.steps[1].count, 90);
  EXPECT_FALSE(r.steps[2].hasPoint);
  EXPECT_TRUE(r.steps[3].hasPoint);
  EXPECT_EQ(r.steps[4].a, "PlayButton");
  // Clock shifts are kept in signed seconds: 24 * 3600 = 86400, and -90 * 60 = -5400 on the next
  // line.
  EXPECT_EQ(r.steps[6].count, 86400);
  EXPECT_EQ(r.steps[7].count, -5400);
  EXPECT_EQ(r.steps[8].verb, V::ClockSet);
  EXPECT_EQ(r.steps[9].b, "0");
  EXPECT_TRUE(r.steps[10].on);
  EXPECT_EQ(r.steps[11].b, "Level 1");
  EXPECT_EQ(r.steps[11].line, 14);
}

// Some cases need two lines because the fault lies in how they combine. A variable must have been
// set by an earlier let, and both "$never" and a division by zero are refused while parsing,
// before any step has run.
TEST(ScenarioParse, MalformedLinesNameTheLine) {
  struct Case {
    const char* script;
    const char* where;
  } cases[] = {
      {"frames 1\nfram 3\n", "s.txt:2:"},
      {"frames -1\n", "s.txt:1:"},
      {"frames 1.5\n", "s.txt:1:"},
      {"tap 10\n", "s.txt:1:"},
      {"press\n", "s.txt:1:"},
      {"clock 24h\n", "s.txt:1:"},
      {"clock +24y\n", "s.txt:1:"},
      {"autoplay maybe\n", "s.txt:1:"},
      {"\n\nexpect popup ~= 1\n", "s.txt:3:"},
      {"expect popup ==\n", "s.txt:1:"},
      {"set onlykey\n", "s.txt:1:"},
      // Numbers too large to run or to add to the clock.
      {"frames 1e300\n", "s.txt:1:"},
      {"seconds 1e300\n", "s.txt:1:"},
      {"frames 1\nclock +9223372036854775807s\n", "s.txt:2:"},
      {"clock +200000000000000d\n", "s.txt:1:"},
      {"clock -200000000000000d\n", "s.txt:1:"},
      {"tap 1 2 twice\n", "s.txt:1:"},
      {"hold 540 960\n", "s.txt:1:"},
      {"hold 540 960 0\n", "s.txt:1:"},
      {"drag 1 2 3 4\n", "s.txt:1:"},
      {"drag 1 2 3 4 1e300\n", "s.txt:1:"},
      {"command\n", "s.txt:1:"},
      {"command two words\n", "s.txt:1:"},
      {"shopcommand \"open\n", "s.txt:1:"},
      {"pause now\n", "s.txt:1:"},
      {"notification\n", "s.txt:1:"},
      {"relaunch twice\n", "s.txt:1:"},
      {"let score\n", "s.txt:1:"},
      {"let a-b popup\n", "s.txt:1:"},
      {"expect popup == $never\n", "s.txt:1:"},
      {"let x popup\nexpect popup == $x+\n", "s.txt:2:"},
      {"let x popup\nexpect popup == $x/0\n", "s.txt:2:"},
      {"expect object.\"Boundry (1).active == 1\n", "s.txt:1:"},
  };
  for (const Case& c : cases) {
    auto r = ParseScenario(c.script, "s.txt");
    EXPECT_FALSE(r.ok()) << c.script;
    // Searching backwards from position 0 can only match at the very start, so the message has to
    // begin with the file and line and not merely contain them.
    EXPECT_EQ(r.error.rfind(c.where, 0), 0u) << c.script << " -> " << r.error;
  }
}

// "2" < "10" holds only as numbers, since as text "10" sorts first. Two texts have no order here,
// so "abc" < "abd" is false. Blanks are not trimmed: "" and " " differ. Only 1 answers to true, so
// "2" does not.
TEST(ScenarioCompare, NumbersCompareAsNumbersAndTextAsText) {
  struct Case {
    const char *actual, *op, *expected;
    bool holds;
  } cases[] = {
      {"3", "==", "3.0", true},    {"2", "<", "10", true},      {"10", "<", "2", false},
      {"1", ">=", "1", true},      {"Level 1", "==", "Level 1", true},
      {" ", "==", " ", true},      {"", "==", " ", false},      {"abc", "contains", "b", true},
      {"abc", "!=", "abd", true},  {"abc", "<", "abd", false},
      // Flags read 1 and 0 and answer to true and false.
      {"1", "==", "true", true},   {"0", "==", "false", true},  {"1", "==", "false", false},
      {"0", "!=", "true", true},   {"true", "==", "1", true},   {"2", "==", "true", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(app::CompareValues(c.actual, c.op, c.expected, &why), c.holds)
        << c.actual << " " << c.op << " " << c.expected;
  }
}

TEST(ScenarioParse, NewVerbsCarryTheirArguments) {
  auto r = ParseScenario(
      "set update.available 1\n"
      "setting ads.fill 0\n"
      "tap 100 200 oneframe\n"
      "tap oneframe\n"
      "hold 540 960 30\n"
      "drag 100 1500 900 1500 12\n"
      "command \"\"\n"
      "command GiftButton\n"
      "shopcommand \"Next Ball\"\n"
      "pause\n"
      "resume\n"
      "notification 2\n"
      "let coins GameManager.Coins\n"
      "expect GameManager.Coins == $coins+50\n"
      "expect logcount \"Clicked\" == 2\n"
      "expect label.\"FPS (1)\" == \"\"\n"
      "relaunch\n"
      "quit\n",
      "s.txt");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.steps.size(), 18u);
  // "setting" is another spelling of "set" and gives the same verb.
  EXPECT_EQ(r.steps[1].verb, V::Set);
  EXPECT_EQ(r.steps[1].a, "ads.fill");
  EXPECT_TRUE(r.steps[2].oneFrame && r.steps[2].hasPoint);
  EXPECT_EQ(r.steps[2].y, 200);
  EXPECT_TRUE(r.steps[3].oneFrame && !r.steps[3].hasPoint);
  EXPECT_EQ(r.steps[4].verb, V::Hold);
  // For hold and drag the count is the number of frames the pointer stays down; the release takes
  // one more frame when the step runs.
  EXPECT_EQ(r.steps[4].count, 30);
  EXPECT_EQ(r.steps[5].verb, V::Drag);
  EXPECT_EQ(r.steps[5].x2, 900);
  EXPECT_EQ(r.steps[5].count, 12);
  EXPECT_EQ(r.steps[6].verb, V::Command);
  // A quoted empty key is a valid argument, whereas a bare "command" with nothing after it is
  // refused as malformed.
  EXPECT_EQ(r.steps[6].a, "");
  EXPECT_EQ(r.steps[8].verb, V::ShopCommand);
  EXPECT_EQ(r.steps[8].a, "Next Ball");
  EXPECT_EQ(r.steps[11].a, "2");
  EXPECT_EQ(r.steps[12].verb, V::Let);
  EXPECT_EQ(r.steps[12].b, "GameManager.Coins");
  // The unquoted dollar marks the right side as an expression to work out when the step runs, not
  // as text to compare.
  EXPECT_TRUE(r.steps[13].variable);
  // The two words after expect are joined with a dot into one path. The quotes stay in it, so a
  // name with blanks or dots can still be told apart when the path is resolved.
  EXPECT_EQ(r.steps[14].a, "logcount.\"Clicked\"");
  EXPECT_EQ(r.steps[15].a, "label.\"FPS (1)\"");
  EXPECT_EQ(r.steps[16].verb, V::Relaunch);
  EXPECT_EQ(r.steps[17].verb, V::Quit);
  // Only the leading block counts as start-up settings.
  auto startup = app::StartupSettings(r.steps);
  // The block is the set and setting lines at the top. It ends at the first tap.
  ASSERT_EQ(startup.size(), 2u);
  EXPECT_EQ(startup[0], (std::pair<std::string, std::string>{"update.available", "1"}));
  EXPECT_EQ(startup[1].first, "ads.fill");
  auto late = ParseScenario("frames 1\nset ads.fill 0\n", "s.txt");
  EXPECT_TRUE(app::StartupSettings(late.steps).empty());
}

// A slash outside quotes separates names, and the last dot outside quotes starts the property. So
// Name.With.Dots.alpha is one object called "Name.With.Dots" with the property "alpha". Within
// quotes a backslash keeps a quote mark as part of the name.
TEST(ScenarioPaths, QuotedNamesKeepBlanksDotsAndSlashes) {
  struct Case {
    const char* path;
    std::vector<std::string> names;
    const char* property;
  } cases[] = {
      {"Canvas/Home/PlayButton.active", {"Canvas", "Home", "PlayButton"}, "active"},
      {"\"Boundry (1)\".visible", {"Boundry (1)"}, "visible"},
      {"Sublevels/\"Sub.Level 3\"/\"Boundry (1)\".x", {"Sublevels", "Sub.Level 3", "Boundry (1)"}, "x"},
      {"\"a/b\".rot", {"a/b"}, "rot"},
      {"\"say \\\"hi\\\"\".text", {"say \"hi\""}, "text"},
      {"Name.With.Dots.alpha", {"Name.With.Dots"}, "alpha"},
  };
  for (const Case& c : cases) {
    auto p = app::ParseObjectPath(c.path);
    ASSERT_TRUE(p) << c.path;
    EXPECT_EQ(p->names, c.names) << c.path;
    EXPECT_EQ(p->property, c.property) << c.path;
  }
  // In turn: no dot and so no property, a quote that is never closed, an empty name between two
  // slashes, and an empty name before the property.
  for (const char* bad : {"NoProperty", "\"open.active", "a//b.active", ".active"})
    EXPECT_FALSE(app::ParseObjectPath(bad)) << bad;
}

// Records what the runner asks of the game.
class FakeHost : public app::ScenarioHost {
 public:
  std::vector<engine::InputState> frames;
  // The transparent comparator lets Resolve look up a string_view directly, without building a
  // std::string for each search.
  std::map<std::string, std::string, std::less<>> values;
  std::vector<std::string> calls;
  bool quit = false;
  // A negative value switches this off. The tests set it before the run starts.
  int quitAfterFrames = -1;  // the game quits by itself after this many frames
  bool commandsWork = true;

  // The count is updated after the frame is stored, so "frame" reads 1 after the first frame. The
  // quit flag is raised within the frame, so a runner has to ask QuitRequested after each one to
  // stop in time.
  void RunFrame(const engine::InputState& input) override {
    frames.push_back(input);
    values["frame"] = std::to_string(frames.size());
    if (quitAfterFrames >= 0 && static_cast<int>(frames.size()) >= quitAfterFrames) quit = true;
  }
  // No button is ever found, so scripts run against this host must tap by coordinates rather than
  // press by name.
  std::optional<engine::Vec2> FindButton(std::string_view, std::string* why) override {
    *why = "none";
    return std::nullopt;
  }
  int ButtonFired(std::string_view) override { return 0; }
  // The call is logged before the failure is decided, so a refused command shows up in the list
  // too.
  bool SendCommand(std::string_view key, bool shop, std::string* why) override {
    calls.push_back((shop ? "shop:" : "command:") + std::string(key));
    if (!commandsWork) *why = "no dispatcher";
    return commandsWork;
  }
  void ShiftClock(long long) override {}
  bool SetClock(std::string_view, std::string*) override { return true; }
  void SetSetting(std::string_view, std::string_view) override {}
  bool SetAutoplay(bool, std::string*) override { return true; }
  void SetPaused(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  bool TapNotification(std::string_view channel, std::string*) override {
    calls.push_back("notification:" + std::string(channel));
    return true;
  }
  void Quit() override {
    calls.push_back("quit");
    quit = true;
  }
  bool QuitRequested() override { return quit; }
  // Clearing both fields lets the second start run on; a leftover frame limit would make it quit
  // again. The recorded frames are kept, so "frame" goes on counting across the relaunch.
  bool Relaunch(std::string*) override {
    calls.push_back("relaunch");
    quit = false;
    quitAfterFrames = -1;
    return true;
  }
  std::optional<std::string> Resolve(std::string_view path) override {
    auto it = values.find(path);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  bool Dump(const std::string&, std::string*) override { return true; }
  bool Screenshot(const std::string&, std::string*) override { return true; }
};

// A parse failure is reported with EXPECT because ASSERT returns without a value and cannot be
// used in a function that returns a result.
app::RunResult RunText(const std::string& script, FakeHost& host) {
  auto parsed = ParseScenario(script, "s.txt");
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  return app::RunScenario(parsed.steps, host, "s.txt");
}

TEST(ScenarioRun, GesturesGiveTheirFramesOfInput) {
  FakeHost host;
  ASSERT_EQ(RunText("tap 10 20 oneframe\nhold 30 40 3\ndrag 0 100 300 400 4\n", host).exitCode, 0);
  // oneframe: 1, hold: 3 held + the release, drag: 4 held + the release.
  ASSERT_EQ(host.frames.size(), 1u + 4u + 5u);
  // Frame 0 is the tap, 1 to 4 are the hold and 5 to 9 the drag.
  const auto& f = host.frames;
  // Press and release share a single frame, so the pointer never counts as held.
  EXPECT_TRUE(f[0].pointerDown && f[0].pointerUp && !f[0].pointerHeld);
  EXPECT_EQ(f[0].pointer, (engine::Vec2{10, 20}));
  EXPECT_TRUE(f[1].pointerDown && f[1].pointerHeld);
  for (int i = 2; i <= 3; ++i) EXPECT_TRUE(!f[i].pointerDown && f[i].pointerHeld && !f[i].pointerUp) << i;
  EXPECT_TRUE(f[4].pointerUp && !f[4].pointerHeld);
  EXPECT_EQ(f[4].pointer, (engine::Vec2{30, 40}));
  // The drag moves in even steps from its start to its end, then lets go there.
  EXPECT_TRUE(f[5].pointerDown);
  EXPECT_EQ(f[5].pointer, (engine::Vec2{0, 100}));
  // Four held frames make three moves, so each covers a third of the way: (300, 300) / 3 = (100,
  // 100). The points are (0, 100), (100, 200), (200, 300) and (300, 400), with the end reached
  // while still held.
  EXPECT_EQ(f[6].pointer, (engine::Vec2{100, 200}));
  EXPECT_EQ(f[8].pointer, (engine::Vec2{300, 400}));
  EXPECT_TRUE(f[8].pointerHeld && !f[8].pointerUp);
  EXPECT_TRUE(f[9].pointerUp);
  EXPECT_EQ(f[9].pointer, (engine::Vec2{300, 400}));
}

TEST(ScenarioRun, VariablesHoldValuesForLaterExpects) {
  FakeHost host;
  host.values["coins"] = "120";
  host.values["name"] = "Ball 3";
  EXPECT_EQ(RunText("let c coins\nlet n name\nexpect coins == $c\nexpect coins < $c+1\n"
                    "expect name == $n\n",
                    host)
                .exitCode,
            0);
  // The value is taken when the let runs, not when the expect does.
  FakeHost later;
  later.values["coins"] = "100";
  auto parsed = ParseScenario("let c coins\nframes 1\nexpect coins == $c+50\n", "s.txt");
  ASSERT_TRUE(parsed.ok());
  // Changed after parsing but before the run. Had the parser captured 100, the expect would
  // compare 150 with 150 and pass; with the let run at 150 it compares 150 with 200 and fails,
  // hence exit code 1.
  later.values["coins"] = "150";
  EXPECT_EQ(app::RunScenario(parsed.steps, later, "s.txt").exitCode, 1);
  later.values["coins"] = "100";
  auto again = ParseScenario("let c coins\nexpect coins == $c*2\n", "s.txt");
  auto r = app::RunScenario(again.steps, later, "s.txt");
  EXPECT_EQ(r.exitCode, 1);
  // The message gives the expression as written together with its result, 100 * 2 = 200.
  EXPECT_NE(r.message.find("$c*2 is '200'"), std::string::npos) << r.message;
  // Arithmetic on a text is an error, not a text compare.
  FakeHost text;
  text.values["name"] = "Ball";
  auto t = RunText("let n name\nexpect name == $n+1\n", text);
  EXPECT_EQ(t.exitCode, 1);
  EXPECT_NE(t.message.find("not a number"), std::string::npos) << t.message;
  // A quoted dollar is a plain text.
  FakeHost plain;
  plain.values["price"] = "$5";
  EXPECT_EQ(RunText("expect price == \"$5\"\n", plain).exitCode, 0);
}

TEST(ScenarioRun, HostVerbsReachTheHostInOrder) {
  FakeHost host;
  ASSERT_EQ(RunText("command \"\"\ncommand lowercase\nshopcommand Buy\npause\nresume\n"
                    "notification 3\nrelaunch\n",
                    host)
                .exitCode,
            0);
  // The whole list is compared, so an extra, missing or reordered call fails. An empty key leaves
  // just the prefix "command:".
  EXPECT_EQ(host.calls, (std::vector<std::string>{"command:", "command:lowercase", "shop:Buy",
                                                  "pause", "resume", "notification:3",
                                                  "relaunch"}));
  FakeHost broken;
  broken.commandsWork = false;
  auto r = RunText("frames 1\ncommand X\n", broken);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.message.find("s.txt:2:"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("no dispatcher"), std::string::npos) << r.message;
}

TEST(ScenarioRun, QuitEndsTheRunAndSaysWhere) {
  {
    FakeHost host;
    auto r = RunText("frames 2\nquit\n", host);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.quitLine, 2);
  }
  {
    // Steps after a quit never run: a failure, not a silent pass.
    FakeHost host;
    host.values["x"] = "1";
    // The expect would fail if it ran, and that gives exit code 1 as well. Only the message below
    // proves that it was skipped.
    auto r = RunText("quit\nexpect x == 2\n", host);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.message.find("1 step was not run"), std::string::npos) << r.message;
  }
  {
    // The game quitting by itself stops a long frames step at once.
    FakeHost host;
    host.quitAfterFrames = 5;
    auto r = RunText("frames 1000\n", host);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(host.frames.size(), 5u);
    // The quit came during the frames step, so that step's line is the one reported.
    EXPECT_EQ(r.quitLine, 1);
  }
  {
    // A relaunch straight after the quit carries on, as a second start would.
    FakeHost host;
    auto r = RunText("quit\nrelaunch\nframes 3\n", host);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.quitLine, 0);
    EXPECT_EQ(host.frames.size(), 3u);
  }
}

// The code is the binary's exit code, or -1 if it did not exit normally or no folder could be made
// for it.
struct BinaryRun {
  int code;
  std::string err;
};

BinaryRun RunBinary(const std::string& script) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array. Each run gets
  // its own folder, which keeps saves from one script out of the next.
  char dir[] = "/tmp/hoopfall-scenario-XXXXXX";
  if (!mkdtemp(dir)) return {-1, "mkdtemp"};
  std::string path = std::string(dir) + "/s.txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // script before the binary opens it.
  std::ofstream(path) << script;
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + HOOPFALL_BIN +
                    "' --headless -q --data-dir " + dir + " --script " + path + " 2>" + dir +
                    "/err.txt";
  // system waits for the command to end, so the error file is complete when it is read below. The
  // text is copied out before the folder is removed.
  int status = std::system(cmd.c_str());
  std::ifstream in(std::string(dir) + "/err.txt");
  std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::system((std::string("rm -rf ") + dir).c_str());
  // system returns a wait status, not an exit code. A run ended by a signal becomes -1 and cannot
  // be mistaken for one of the codes the tests expect.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(ScenarioBinary, ExitCodesNameTheFailingLine) {
  BinaryRun ok = RunBinary("frames 3\nexpect frame == 3\n");
  EXPECT_EQ(ok.code, 0) << ok.err;

  BinaryRun malformed = RunBinary("frames 3\nbogus verb\n");
  // 64 stands for a script that does not parse, and 1 for a script that parsed but failed while
  // running.
  EXPECT_EQ(malformed.code, 64);
  EXPECT_NE(malformed.err.find("s.txt:2:"), std::string::npos) << malformed.err;

  BinaryRun failing = RunBinary("frames 2\n# note\nexpect frame == 5\n");
  EXPECT_EQ(failing.code, 1);
  EXPECT_NE(failing.err.find("s.txt:3:"), std::string::npos) << failing.err;
  EXPECT_NE(failing.err.find("frame is '2'"), std::string::npos) << failing.err;

  BinaryRun quit = RunBinary("frames 2\nquit\n");
  EXPECT_EQ(quit.code, 0) << quit.err;
  BinaryRun cut = RunBinary("frames 2\nquit\nexpect frame == 2\n");
  EXPECT_EQ(cut.code, 1);
  EXPECT_NE(cut.err.find("s.txt:2:"), std::string::npos) << cut.err;

  // The path is well formed, so parsing succeeds and the failure comes from looking it up: code 1,
  // not 64.
  BinaryRun unknown = RunBinary("expect no.such.path == 1\n");
  EXPECT_EQ(unknown.code, 1);
  EXPECT_NE(unknown.err.find("unknown path"), std::string::npos) << unknown.err;
}

TEST(ScenarioBinary, RunawayNumbersAndFoldersAreBadScripts) {
  // The second number is the largest signed 64-bit value and overflows once added to the current
  // time. The third overflows earlier, when days become seconds: 2e14 * 86400 is about 1.7e19,
  // beyond the limit of about 9.2e18.
  for (const char* script : {"frames 1e300\n", "clock +9223372036854775807s\n",
                             "clock +200000000000000d\n"}) {
    BinaryRun r = RunBinary(script);
    EXPECT_EQ(r.code, 64) << script << r.err;
    EXPECT_NE(r.err.find("s.txt:1:"), std::string::npos) << r.err;
  }
  // The script path is a folder, so there is no text to parse. Only the exit code is checked, and
  // the error output is dropped.
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + HOOPFALL_BIN +
                    "' --headless -q --data-dir /tmp --script /tmp 2>/dev/null";
  int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 64) << status;
}

}  // namespace

// The scenario language: parsing, comparisons, and the exit codes of the real binary.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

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
  ASSERT_EQ(r.steps.size(), 13u);
  EXPECT_EQ(r.steps[0].count, 10);
  EXPECT_EQ(r.steps[1].count, 90);
  EXPECT_FALSE(r.steps[2].hasPoint);
  EXPECT_TRUE(r.steps[3].hasPoint);
  EXPECT_EQ(r.steps[4].a, "PlayButton");
  EXPECT_EQ(r.steps[6].count, 86400);
  EXPECT_EQ(r.steps[7].count, -5400);
  EXPECT_EQ(r.steps[8].verb, V::ClockSet);
  EXPECT_EQ(r.steps[9].b, "0");
  EXPECT_TRUE(r.steps[10].on);
  EXPECT_EQ(r.steps[11].b, "Level 1");
  EXPECT_EQ(r.steps[11].line, 14);
}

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
  };
  for (const Case& c : cases) {
    auto r = ParseScenario(c.script, "s.txt");
    EXPECT_FALSE(r.ok()) << c.script;
    EXPECT_EQ(r.error.rfind(c.where, 0), 0u) << c.script << " -> " << r.error;
  }
}

TEST(ScenarioCompare, NumbersCompareAsNumbersAndTextAsText) {
  struct Case {
    const char *actual, *op, *expected;
    bool holds;
  } cases[] = {
      {"3", "==", "3.0", true},    {"2", "<", "10", true},      {"10", "<", "2", false},
      {"1", ">=", "1", true},      {"Level 1", "==", "Level 1", true},
      {" ", "==", " ", true},      {"", "==", " ", false},      {"abc", "contains", "b", true},
      {"abc", "!=", "abd", true},  {"abc", "<", "abd", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(app::CompareValues(c.actual, c.op, c.expected, &why), c.holds)
        << c.actual << " " << c.op << " " << c.expected;
  }
}

struct BinaryRun {
  int code;
  std::string err;
};

BinaryRun RunBinary(const std::string& script) {
  char dir[] = "/tmp/hoopfall-scenario-XXXXXX";
  if (!mkdtemp(dir)) return {-1, "mkdtemp"};
  std::string path = std::string(dir) + "/s.txt";
  std::ofstream(path) << script;
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + HOOPFALL_BIN +
                    "' --headless -q --data-dir " + dir + " --script " + path + " 2>" + dir +
                    "/err.txt";
  int status = std::system(cmd.c_str());
  std::ifstream in(std::string(dir) + "/err.txt");
  std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::system((std::string("rm -rf ") + dir).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(ScenarioBinary, ExitCodesNameTheFailingLine) {
  BinaryRun ok = RunBinary("frames 3\nexpect frame == 3\n");
  EXPECT_EQ(ok.code, 0) << ok.err;

  BinaryRun malformed = RunBinary("frames 3\nbogus verb\n");
  EXPECT_EQ(malformed.code, 64);
  EXPECT_NE(malformed.err.find("s.txt:2:"), std::string::npos) << malformed.err;

  BinaryRun failing = RunBinary("frames 2\n# note\nexpect frame == 5\n");
  EXPECT_EQ(failing.code, 1);
  EXPECT_NE(failing.err.find("s.txt:3:"), std::string::npos) << failing.err;
  EXPECT_NE(failing.err.find("frame is '2'"), std::string::npos) << failing.err;

  BinaryRun unknown = RunBinary("expect no.such.path == 1\n");
  EXPECT_EQ(unknown.code, 1);
  EXPECT_NE(unknown.err.find("unknown path"), std::string::npos) << unknown.err;
}

}  // namespace

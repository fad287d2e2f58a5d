// Whatever sits where the program expects a file — a folder, a FIFO, something huge — and
// whatever is typed on the command line, the program says what is wrong and exits with its
// documented code; it never hangs, crashes or carries on as if all were well.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/demo_content.h"
#include "app/runtime.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/text_file.h"

namespace {

namespace fs = std::filesystem;

/// A scratch folder removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X's in place, so the template must be a writable array. If it fails,
    // path_ stays empty and the destructor removes nothing.
    char tmpl[] = "/tmp/hoopfall-input-XXXXXX";
    if (mkdtemp(tmpl)) path_ = tmpl;
  }
  ~TempDir() {
    // The overload with an error code does not report a failed removal by throwing, which in a
    // destructor would end the test program.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  // Gives a string so that paths can be joined straight into shell commands; the slash binds
  // tighter than the plus signs around it there.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

struct ProgramRun {
  int code = -1;  ///< exit code; -1 when killed (a hang cut by the timeout shows as 124)
  std::string err, out;
};

/// Runs the program with `args` (already quoted) under a time limit, so a hang fails the test
/// instead of stalling it.
ProgramRun RunProgram(const TempDir& dir, const std::string& args) {
  // The dummy drivers let the program run without a display or sound card. Both outputs go to
  // files in the test's folder, which each run overwrites.
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 30 '" +
                          std::string(HOOPFALL_BIN) + "' " + args + " 2>'" + dir / "err.txt" +
                          "' >'" + dir / "out.txt" + "'";
  const int status = std::system(cmd.c_str());
  ProgramRun r;
  // std::system returns a wait status, not an exit code, and WEXITSTATUS means something only
  // after a normal exit.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(dir / "err.txt");
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::ifstream out(dir / "out.txt");
  r.out.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
  return r;
}

// Opening a FIFO for reading normally blocks until someone opens it for writing, and no test here
// does, so a reader that does not check the file's kind first would hang. The assertion returns
// from this helper only; the calling test goes on.
void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; }

TEST(RegularFile, OnlyARegularFileWithinTheLimitIsRead) {
  TempDir dir;
  std::ofstream(dir / "plain.txt") << "hello";
  fs::create_directory(dir / "folder");
  MakeFifo(dir / "fifo");
  std::ofstream(dir / "big.txt") << std::string(2000, 'x');
  struct Case {
    const char* name;
    size_t limit;
    engine::FileProblem problem;
  };
  // The 2000-byte file is refused at a limit of 1000 and read at 2000, so the limit itself is
  // still allowed. A path that goes on below a plain file counts as missing, like an absent name.
  const Case cases[] = {
      {"plain.txt", 100, engine::FileProblem::None},
      {"absent.txt", 100, engine::FileProblem::Missing},
      {"folder", 100, engine::FileProblem::Folder},
      {"fifo", 100, engine::FileProblem::NotRegular},
      {"big.txt", 1000, engine::FileProblem::TooLarge},
      {"big.txt", 2000, engine::FileProblem::None},
      {"plain.txt/inside", 100, engine::FileProblem::Missing},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so that a failed read is seen to empty the text and not merely to leave
    // it alone.
    std::string text = "left over";
    const engine::FileRead r = engine::ReadRegularFile(dir / c.name, &text, c.limit);
    EXPECT_EQ(r.problem, c.problem) << c.name << ": " << r.error;
    // The error text is set exactly when there is a problem, so callers may go by either.
    EXPECT_EQ(r.ok(), r.error.empty()) << c.name;
    if (!r.ok()) {
      EXPECT_TRUE(text.empty()) << c.name;
    }
  }
  std::string text;
  // Without a third argument the function's default limit applies.
  ASSERT_TRUE(engine::ReadRegularFile(dir / "plain.txt", &text).ok());
  EXPECT_EQ(text, "hello");
}

TEST(BadFiles, AScriptThatIsNotAFileIsAMalformedRunNotAPass) {
  TempDir dir;
  fs::create_directory(dir / "scripts");
  MakeFifo(dir / "script.fifo");
  for (const std::string& script : {dir / "scripts", dir / "script.fifo", dir / "missing.txt"}) {
    const ProgramRun r = RunProgram(dir, "--headless --data-dir '" + dir / "data" + "' --script '" +
                                             script + "'");
    EXPECT_EQ(r.code, 64) << script << ": " << r.err;
    EXPECT_NE(r.err.find("cannot read script " + script), std::string::npos) << r.err;
    // Code 64 alone is not enough: the output must not carry the line that would pass for a
    // successful scenario either.
    EXPECT_EQ(r.out.find("steps passed"), std::string::npos) << r.out;
  }
}

TEST(BadFiles, ASettingsFileThatIsNotAFileIsReportedAndTheGameRunsOnDefaults) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* expected;
  };
  const Case cases[] = {
      {"a folder", [](const std::string& p) { fs::create_directories(p); },
       "is a folder, not a file"},
      {"a FIFO", [](const std::string& p) { MakeFifo(p); }, "is not a regular file"},
  };
  for (const Case& c : cases) {
    // Each case puts something else at the same path, so each needs a folder of its own.
    TempDir dir;
    fs::create_directory(dir / "data");
    c.make(dir / "data/settings.json");
    const ProgramRun r = RunProgram(dir, "--headless -q --frames 5 --data-dir '" + dir / "data" + "'");
    EXPECT_EQ(r.code, 0) << c.what << ": " << r.err;
    // The run is started with -q, and the message must still reach stderr.
    EXPECT_NE(r.err.find("settings file " + dir / "data/settings.json" + " " + c.expected),
              std::string::npos)
        << c.what << ": " << r.err;
  }
}

TEST(BadFiles, AContentFileThatIsNotAFileIsBrokenContent) {
  struct Case {
    const char* file;
    bool fifo;  // else a folder
    const char* expected;
  };
  const Case cases[] = {
      {"scene.json", true, "scene.json: is not a regular file"},
      {"balls.json", false, "balls.json: is a folder, not a file"},
      {"themes.json", true, "themes.json: is not a regular file"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path assets = dir.path() / "assets";
    fs::create_directory(assets);
    // The other three files are copied from the real assets, so the one under test is the only
    // thing wrong with the folder. The name is wrapped in a std::string because comparing two char
    // pointers would compare addresses.
    for (const char* f : {"scene.json", "sublevels.json", "balls.json", "themes.json"})
      if (std::string(f) != c.file) fs::copy_file(fs::path(HOOPFALL_ASSET_DIR) / f, assets / f);
    if (c.fifo)
      MakeFifo((assets / c.file).string());
    else
      fs::create_directory(assets / c.file);
    const ProgramRun r = RunProgram(dir, "--headless -q --frames 5 --data-dir '" + dir / "data" +
                                      "' --set 'assets.dir=" + assets.string() + "'");
    // Broken content ends with code 2, apart from the 64 given for a malformed command line or
    // script.
    EXPECT_EQ(r.code, 2) << c.file << ": " << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.file << ": " << r.err;
  }
}

// ---- settings and the command line ----------------------------------------------------------

TEST(SettingsCheck, EachKindOfValueIsCheckedAndTheMessageNamesTheKey) {
  using engine::SettingKind;
  // Settings made up for this test, one or more of each kind. The two numbers are the allowed
  // range; the choice passes zeros there only to reach its list of values.
  engine::Settings::Declare({
      {"test.share", SettingKind::Number, 0, 1},
      {"test.flag", SettingKind::Flag},
      {"test.mode", SettingKind::Choice, 0, 0, "fast,slow"},
      {"test.when", SettingKind::Time},
      {"test.name", SettingKind::Text},
      {"test.secret_key", SettingKind::Number, 0, 9},
  });
  struct Case {
    const char* key;
    const char* value;
    const char* problem;  // nullptr: accepted
  };
  // The whole text has to be a number, so a trailing letter or a leading space is refused. Common
  // parsers accept nan and turn 1e999 into infinity, so both need a refusal of their own. For the
  // choice, slo and the full list are both substrings of the declared text, so a plain substring
  // search would wrongly take them.
  const Case cases[] = {
      {"test.share", "0.25", nullptr},
      {"test.share", "1", nullptr},
      {"test.share", "abc", "setting 'test.share' must be a number from 0 to 1, not 'abc'"},
      {"test.share", "", "setting 'test.share' must be a number"},
      {"test.share", "0.5x", "setting 'test.share' must be a number"},
      {"test.share", " 0.5", "setting 'test.share' must be a number"},
      {"test.share", "nan", "setting 'test.share' must be a number"},
      {"test.share", "1e999", "setting 'test.share' must be a number"},
      {"test.share", "1.5", "setting 'test.share' must be a number from 0 to 1, not '1.5'"},
      {"test.flag", "true", nullptr},
      {"test.flag", "0", nullptr},
      {"test.flag", "maybe", "setting 'test.flag' must be 1 or 0"},
      {"test.mode", "slow", nullptr},
      {"test.mode", "slo", "setting 'test.mode' must be one of fast, slow, not 'slo'"},
      {"test.mode", "fast,slow", "setting 'test.mode' must be one of"},
      {"test.when", "2026-12-22T10:00:00Z", nullptr},
      {"test.when", "tomorrow", "setting 'test.when' must be an ISO 8601 UTC time"},
      {"test.name", "anything at all", nullptr},
      {"test.nosuchkey", "3", "unknown setting 'test.nosuchkey'"},
      // A wrong id or key is still not echoed in full.
      {"test.secret_key", "abcdefghijklmnop", "not 'abcd…mnop'"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> problem = engine::Settings::Check(c.key, c.value);
    if (!c.problem) {
      EXPECT_FALSE(problem) << c.key << "=" << c.value << ": " << *problem;
    } else {
      // An assertion that stops the test, since the next line reads the message and an empty
      // optional has none.
      ASSERT_TRUE(problem) << c.key << "=" << c.value;
      // Looks for a part of the message, so a case may give just its beginning.
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }
  }
}

TEST(BadInput, AnUnknownChannelSettingOrValueOnTheCommandLineIsExit64NamingIt) {
  TempDir dir;
  struct Case {
    std::string args;
    int code;
    const char* expected;  // in stderr; nullptr when the run is fine
  };
  // The accepted seed is 2^64 - 1, the very value that -1 would wrap to, so the two cases together
  // show that the sign is checked before the conversion. The limit for frames is 2^63 - 1, and its
  // lower end is 1, not 0.
  const Case cases[] = {
      {"--from-notification 7", 64, "--from-notification: unknown reminder channel '7'"},
      {"--from-notification daily", 64, "unknown reminder channel 'daily'"},
      {"--set nosuchkey=3", 64, "--set: unknown setting 'nosuchkey'"},
      {"--set ads.fill=abc", 64, "--set: setting 'ads.fill' must be a number from 0 to 1, not 'abc'"},
      {"--set ads.fill=0.5 --set survey.available=maybe", 64, "setting 'survey.available'"},
      {"--set cloud.status=gone", 64, "setting 'cloud.status' must be one of available,"},
      {"--set clock.start=yesterday", 64, "setting 'clock.start' must be an ISO 8601 UTC time"},
      // Numbers the command-line library would wrap or saturate without a word.
      {"--seed -1", 64, "--seed must be a whole number from 0 to 18446744073709551615, not '-1'"},
      {"--seed 99999999999999999999999", 64, "--seed must be a whole number"},
      {"--frames 99999999999999999999", 64,
       "--frames must be a whole number from 1 to 9223372036854775807"},
      {"--frames 0", 64, "--frames must be a whole number from 1"},
      {"--seed 18446744073709551615", 0, nullptr},
      {"--from-notification 2 --set ads.fill=0.5 --set cloud.status=unavailable_other "
       "--set survey.available=false --set clock.start=2026-12-22T10:00:00Z "
       "--set store.link=https://example.org/hoopfall",
       0, nullptr},
  };
  for (const Case& c : cases) {
    // A case that tests --frames must have the only such option on the line; the others get 2
    // frames so that an accepted run ends soon.
    const bool framesGiven = c.args.find("--frames") != std::string::npos;
    const ProgramRun r = RunProgram(dir, std::string("--headless -q ") +
                                             (framesGiven ? "" : "--frames 2 ") + "--data-dir '" +
                                             dir / "data" + "' " + c.args);
    EXPECT_EQ(r.code, c.code) << c.args << ": " << r.err;
    if (c.expected) {
      EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args << ": " << r.err;
    } else {
      // A good command line must leave stderr completely empty under -q, so a stray warning fails
      // the case as well.
      EXPECT_EQ(r.err, "") << c.args;
    }
  }
}

/// Init on the demo content with `settings` as the data folder's settings.json.
std::string InitWithSettingsFile(const TempDir& dir, const std::string& settings) {
  // Settings and the captured log belong to the process, so whatever an earlier test left would
  // mix with this one's. Both are cleared before Init reads the file.
  engine::Settings::Clear();
  engine::Log::ClearCaptured();
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before Init opens it.
  std::ofstream(dir / "settings.json") << settings;
  app::Options o;
  o.headless = true;
  o.quiet = true;
  o.dataDir = dir.path().string();
  app::Runtime rt;
  std::string err;
  // Init must succeed even when the file holds bad values; those are expected in the log, not in
  // the return code.
  EXPECT_EQ(rt.Init(o, app::MakeDemoContent(), &err), 0) << err;
  // The runtime ends with this function, but the settings it read stay in place for the caller to
  // look at.
  return engine::Log::Captured();
}

TEST(BadInput, ASettingsFileFromANewerVersionIsWarnedAboutKeyByKeyAndTheDefaultsKept) {
  TempDir dir;
  // Three of the seven entries are good and stand among the bad ones, so giving up at the first
  // bad key would show. The value 100 is a number, so its warning has to come from the allowed
  // range.
  const std::string log = InitWithSettingsFile(dir, R"({
    "ads.fill": 0.25,
    "nosuchkey": 3,
    "ads.load_ms": "abc",
    "ads.interstitial_seconds": 100,
    "survey.available": false,
    "cloud.status": "unavailable_new_kind",
    "leaderboard.player_name": "Ada"
  })");
  const std::string file = dir / "settings.json";
  for (const std::string& warning :
       {"settings file " + file + ": unknown setting 'nosuchkey'; ignored",
        "settings file " + file + ": setting 'ads.load_ms' must be a number from 0 to 60000",
        "settings file " + file + ": setting 'ads.interstitial_seconds' must be a number",
        "settings file " + file + ": setting 'cloud.status' must be one of"})
    EXPECT_NE(log.find("[warning] " + warning), std::string::npos) << warning << "\n" << log;
  // The bad ones keep their defaults; the good ones around them still apply.
  for (const char* key : {"nosuchkey", "ads.load_ms", "ads.interstitial_seconds", "cloud.status"})
    EXPECT_FALSE(engine::Settings::Get(key)) << key;
  // Values come back as text whatever their JSON type: the number as 0.25, the boolean as false.
  EXPECT_EQ(engine::Settings::Get("ads.fill"), "0.25");
  EXPECT_EQ(engine::Settings::Get("survey.available"), "false");
  EXPECT_EQ(engine::Settings::Get("leaderboard.player_name"), "Ada");
  // Leaves no settings behind for the tests that follow in the same process.
  engine::Settings::Clear();
}

TEST(BadInput, EverySettingTheReadmeListsIsKnownAndItsDefaultAccepted) {
  TempDir dir;
  // The file holds no settings; the call is made for its Init, after which the game's own keys can
  // be looked up.
  InitWithSettingsFile(dir, "{}");
  std::ifstream in(std::string(HOOPFALL_TEST_DIR) + "/../README.md");
  ASSERT_TRUE(in);
  // Matches a table row that begins with a dotted key in backquotes. Group 1 is the key and group
  // 3 the default without its quotes. The default is optional, so a row without one still counts
  // and has its key checked.
  const std::regex row(R"(^\| `([a-z_]+\.[a-z_.]+)` \| (`([^`]*)`)?)");
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, row)) continue;
    ++rows;
    const std::string key = m[1];
    EXPECT_TRUE(engine::Settings::Find(key)) << key << " is in the README but unknown";
    // Tells a row with no default from one whose default is the empty text: the second is matched
    // and is checked like any other value.
    if (m[3].matched) {
      const auto problem = engine::Settings::Check(key, m[3].str());
      EXPECT_FALSE(problem) << *problem;
    }
  }
  // If the table moved or changed its form, no row would match and the loop would pass without
  // checking anything.
  EXPECT_GE(rows, 30) << "the README's settings table was not found";
  engine::Settings::Clear();
}

}  // namespace

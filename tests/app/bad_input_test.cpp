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
#include <string>
#include <vector>

#include "engine/text_file.h"

namespace {

namespace fs = std::filesystem;

/// A scratch folder removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/hoopfall-input-XXXXXX";
    if (mkdtemp(tmpl)) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

struct ProgramRun {
  int code = -1;  ///< exit code; -1 when killed (a hang cut by the timeout shows as 124)
  std::string err;
};

/// Runs the program with `args` (already quoted) under a time limit, so a hang fails the test
/// instead of stalling it.
ProgramRun RunProgram(const TempDir& dir, const std::string& args) {
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 30 '" +
                          std::string(HOOPFALL_BIN) + "' " + args + " 2>'" + dir / "err.txt" +
                          "' >/dev/null";
  const int status = std::system(cmd.c_str());
  ProgramRun r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(dir / "err.txt");
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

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
    std::string text = "left over";
    const engine::FileRead r = engine::ReadRegularFile(dir / c.name, &text, c.limit);
    EXPECT_EQ(r.problem, c.problem) << c.name << ": " << r.error;
    EXPECT_EQ(r.ok(), r.error.empty()) << c.name;
    if (!r.ok()) {
      EXPECT_TRUE(text.empty()) << c.name;
    }
  }
  std::string text;
  ASSERT_TRUE(engine::ReadRegularFile(dir / "plain.txt", &text).ok());
  EXPECT_EQ(text, "hello");
}

TEST(BadFiles, AScriptThatIsNotAFileIsAMalformedRunNotAPass) {
  TempDir dir;
  fs::create_directory(dir / "scripts");
  MakeFifo(dir / "script.fifo");
  struct Case {
    std::string script;
    const char* expected;
  };
  const Case cases[] = {
      {dir / "scripts", "is a folder, not a file"},
      {dir / "script.fifo", "is not a regular file"},
      {dir / "missing.txt", "does not exist"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = RunProgram(dir, "--headless --data-dir '" + dir / "data" + "' --script '" +
                                      c.script + "'");
    EXPECT_EQ(r.code, 64) << c.script << ": " << r.err;
    EXPECT_NE(r.err.find("cannot read script " + c.script + ": " + c.expected), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("steps passed"), std::string::npos) << r.err;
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
    TempDir dir;
    fs::create_directory(dir / "data");
    c.make(dir / "data/settings.json");
    const ProgramRun r = RunProgram(dir, "--headless -q --frames 5 --data-dir '" + dir / "data" + "'");
    EXPECT_EQ(r.code, 0) << c.what << ": " << r.err;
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
    for (const char* f : {"scene.json", "sublevels.json", "balls.json", "themes.json"})
      if (std::string(f) != c.file) fs::copy_file(fs::path(HOOPFALL_ASSET_DIR) / f, assets / f);
    if (c.fifo)
      MakeFifo((assets / c.file).string());
    else
      fs::create_directory(assets / c.file);
    const ProgramRun r = RunProgram(dir, "--headless -q --frames 5 --data-dir '" + dir / "data" +
                                      "' --set 'assets.dir=" + assets.string() + "'");
    EXPECT_EQ(r.code, 2) << c.file << ": " << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.file << ": " << r.err;
  }
}

}  // namespace

// The player is told on screen when the save folder cannot be written.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

/// Runs the game headless on `dataDir` with a script; returns the exit code and stderr.
std::pair<int, std::string> RunWithDataDir(const std::string& work, const std::string& dataDir,
                                           const std::string& script) {
  std::ofstream(work + "/s.txt") << script;
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + HOOPFALL_BIN +
                    "' --headless -q --data-dir '" + dataDir + "' --script " + work + "/s.txt 2>" +
                    work + "/err.txt";
  int status = std::system(cmd.c_str());
  std::ifstream in(work + "/err.txt");
  std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(SaveNotice, UnwritableSaveFolderShowsThatProgressWillNotBeKept) {
  char dir[] = "/tmp/hoopfall-notice-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string work = dir;
  // Nothing can be created below a plain file, not even by root.
  std::ofstream(work + "/plain") << "x";
  const std::string script =
      "frames 2\nexpect toast contains \"Progress will not be kept\"\n"
      "seconds 5\nexpect toast contains \"Progress will not be kept\"\n";

  auto [unwritable, err] = RunWithDataDir(work, work + "/plain/data", script);
  EXPECT_EQ(unwritable, 0) << err;
  // A folder that works says nothing of the kind.
  std::string good = work + "/data";
  auto [writable, goodErr] = RunWithDataDir(work, good, script);
  EXPECT_EQ(writable, 1) << goodErr;
  std::system((std::string("rm -rf ") + work).c_str());
}

}  // namespace

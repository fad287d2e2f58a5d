// A launch by a tapped reminder, end to end through the program: --from-notification hands the
// channel to the notification service, the game remembers it at start, clears the tray, and
// opens the reminder's screen once loading has finished, once.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// `code` is the program's exit status, or -1 when the directory could not be made or the command
// did not end in a normal exit; `err` then says why or holds the captured stderr.
struct LaunchResult {
  int code;
  std::string err;
};

// Gives each run a fresh temporary directory for its script, its data and its stderr, so no run
// sees another's saved state. The directory is deleted before returning, so stderr has to be read
// first.
LaunchResult Launch(const std::string& channel, const std::string& script) {
  char dir[] = "/tmp/hoopfall-launch-XXXXXX";
  if (!mkdtemp(dir)) return {-1, "mkdtemp"};
  const std::string path = std::string(dir) + "/s.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // script before the program reads it.
  std::ofstream(path) << script;
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") +
                          HOOPFALL_BIN + "' --headless -q --fresh --seed 7 --data-dir " + dir +
                          (channel.empty() ? "" : " --from-notification " + channel) +
                          " --script " + path + " 2>" + dir + "/err.txt";
  // This is a wait status, not an exit code, so it is decoded in the return below.
  const int status = std::system(cmd.c_str());
  std::ifstream in(std::string(dir) + "/err.txt");
  std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::system((std::string("rm -rf ") + dir).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(MetaLaunch, EachChannelOpensItsScreenAfterLoadingOnce) {
  struct Case {
    const char* channel;
    int popup;
  };
  for (const Case& c : {Case{"1", 13}, Case{"2", 10}, Case{"3", 4}}) {
    // The first frame must still show loading (popup 8) with the channel remembered; after 4.5 s
    // the reminder's screen is up and the channel forgotten, so the later trip home stays on popup
    // 1.
    const std::string script =
        "frames 1\n"
        "expect GameManager.LastActiveNotificationChannelName == " +
        std::string(c.channel) +
        "\n"
        "expect popup == 8\n"
        "expect notifications.channels == 3\n"
        "seconds 4.5\n"
        "expect popup == " +
        std::to_string(c.popup) +
        "\n"
        "expect GameManager.LastActiveNotificationChannelName == <none>\n"
        "press HomeButton\n"
        "seconds 5\n"
        "expect popup == 1\n";
    const LaunchResult run = Launch(c.channel, script);
    EXPECT_EQ(run.code, 0) << "channel " << c.channel << ": " << run.err;
  }
}

TEST(MetaLaunch, AnOrdinaryLaunchGoesHome) {
  const LaunchResult run =
      Launch("",
             "seconds 4.5\nexpect popup == 1\n"
             "expect GameManager.LastActiveNotificationChannelName == <none>\n");
  EXPECT_EQ(run.code, 0) << run.err;
}

}  // namespace

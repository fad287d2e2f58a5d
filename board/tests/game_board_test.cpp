// The game itself on a live board: two players, each with a data folder of their own, play in
// attract mode (the bot plays run after run) against the service; their bests reach the board
// and each sees the other there.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/autoplay_bot.h"
#include "app/game_paths.h"
#include "app/runtime.h"
#include "board_service.h"
#include "engine/prefs.h"
#include "platform/services/service_overlays.h"
#include "redis_fixture.h"

namespace {

using nlohmann::json;

struct TempDir {
  std::string path;
  TempDir() {
    char buf[] = "/tmp/hoopfall-gameboard-XXXXXX";
    path = mkdtemp(buf);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

struct Played {
  long long best = 0;
  std::string rank, entries, status, login;
};

/// Plays attract mode until a best is on the board (bounded), then opens nothing else: the
/// board as last fetched is what the report and the start-of-run load brought back.
Played Play(const std::string& url, const std::string& dir, const std::string& name,
            unsigned long long seed) {
  app::Runtime rt;
  app::Options o;
  o.headless = true;
  o.quiet = true;
  o.dataDir = dir;
  o.seed = seed;
  o.autoplay = true;
  o.sets = {{"ads.fill", "0"}, {"videoads.fill", "0"}, {"leaderboard.url", url},
            {"leaderboard.player_name", name}};
  std::string err;
  EXPECT_EQ(rt.Init(o, app::MakeDefaultContent(), &err), 0) << err;
  Played p;
  for (int frame = 0; frame < 60 * 600; ++frame) {
    rt.Step(engine::InputState{});
    if (frame % 60 != 0) continue;
    auto rank = rt.Resolve("leaderboard.rank");
    auto best = rt.Resolve("prefs.HighScore");
    if (rank && *rank != "none" && best && std::atoll(best->c_str()) > 0) break;
  }
  p.best = std::atoll(rt.Resolve("prefs.HighScore").value_or("0").c_str());
  p.rank = rt.Resolve("leaderboard.rank").value_or("");
  p.status = rt.Resolve("leaderboard.status").value_or("");
  // Open the board panel, as the rank button does on the home screen, and let it fetch.
  platform::services::ServiceOverlays::Current()->leaderboard().ShowLeaderboards();
  for (int i = 0; i < 30; ++i) rt.Step(engine::InputState{});
  p.entries = rt.Resolve("leaderboard.entries").value_or("");
  p.login = engine::Prefs::Get().GetString("services.board");
  return p;
}

TEST(GameOnBoard, TwoPlayersSeeEachOtherOnTheBoard) {
  board::testing::LocalRedis redis;
  std::string why;
  ASSERT_TRUE(redis.Start(&why)) << why;
  board::ServiceConfig config;
  config.port = 0;
  config.redis.port = redis.port();
  config.threads = 4;
  config.logRequests = false;
  board::BoardService service(config);
  int port = service.Bind(&why);
  ASSERT_GT(port, 0) << why;
  std::thread server([&] { service.Serve(); });
  const std::string url = "http://127.0.0.1:" + std::to_string(port);

  TempDir a, b;
  Played ann = Play(url, a.path, "Ann", 5);
  Played bob = Play(url, b.path, "Bob", 1);
  service.Stop();
  server.join();

  for (const Played* p : {&ann, &bob}) {
    EXPECT_GT(p->best, 0);
    EXPECT_EQ(p->status, "online");
    EXPECT_NE(p->rank, "none");
    // The login is kept in the save; the token is long and the log never shows it.
    EXPECT_NE(p->login.find("\"token\""), std::string::npos);
  }
  // Bob's panel lists both of them, each with the best the game stored.
  EXPECT_NE(bob.entries.find("Ann " + std::to_string(ann.best)), std::string::npos) << bob.entries;
  EXPECT_NE(bob.entries.find("Bob " + std::to_string(bob.best)), std::string::npos) << bob.entries;
}

TEST(GameOnBoard, NoServerLeavesTheGamePlayable) {
  TempDir dir;
  // Nobody listens on this port: sign-in fails, the status says why, the game plays on.
  int port = board::testing::FreePort();
  app::Runtime rt;
  app::Options o;
  o.headless = true;
  o.quiet = true;
  o.dataDir = dir.path;
  o.seed = 5;
  o.autoplay = true;
  o.sets = {{"ads.fill", "0"}, {"leaderboard.url", "http://127.0.0.1:" + std::to_string(port)},
            {"leaderboard.timeout_ms", "300"}};
  std::string err;
  ASSERT_EQ(rt.Init(o, app::MakeDefaultContent(), &err), 0) << err;
  for (int i = 0; i < 60 * 60; ++i) rt.Step(engine::InputState{});
  EXPECT_EQ(rt.Resolve("leaderboard.signedin").value_or(""), "0");
  EXPECT_NE(rt.Resolve("leaderboard.status").value_or("").find("unreachable"), std::string::npos);
  EXPECT_GT(std::atoll(rt.Resolve("frame").value_or("0").c_str()), 3000);
  EXPECT_NE(rt.Resolve("GameManager.LevelCount").value_or(""), "");
}

}  // namespace

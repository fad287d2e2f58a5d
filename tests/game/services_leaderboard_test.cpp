// The leaderboard component on the fake leaderboard service: sign-in at start and the better
// of the board's score and the local best, the rank button before and after sign-in, and the
// bounded re-reports of a best score the service keeps refusing.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "game/screens/general_functions.h"
#include "game/services/play_game_services.h"
#include "game/state/game_manager.h"
#include "services_fixture.h"

namespace services_game_test {
namespace {

namespace ps = platform::services;

class LeaderboardTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // New fakes and a new scene.
  void Fresh() {
    owner.reset();
    owner = std::make_unique<ServicesGame>();
    owner->Build();
    games = &owner->scene().CreateObject("PlayGameServices").AddComponent<PlayGameServices>();
  }
  ps::FakeLeaderboardService& svc() { return owner->fakes.leaderboard; }
  int SignInAttempts() const {
    int n = 0;
    for (const std::string& c : owner->fakes.leaderboard.calls()) n += c == "Initialize" ? 1 : 0;
    return n;
  }
  void SignIn() {
    svc().initialized = true;
    ps::RunOnOtherThread([&] { svc().FireSignInSucceeded(); });
  }
  // Real time passes in half-second frames until a new report is made; its wait in seconds,
  // or nullopt when none came within `limit` seconds.
  std::optional<double> SecondsUntilNextReport(double limit) {
    const size_t before = svc().reports().size();
    for (double t = 0.5; t <= limit; t += 0.5) {
      owner->scene().Frame({}, 0.5);
      if (svc().reports().size() > before) return t;
    }
    return std::nullopt;
  }
  std::unique_ptr<ServicesGame> owner;
  PlayGameServices* games = nullptr;
};

// At sign-in the board's score and the local best meet: a board ahead becomes the local best;
// a local best ahead of the board (made while signed out) stays and is reported to it.
TEST_F(LeaderboardTest, SignInAtStartThenTheBetterOfTheBoardAndTheLocalBestWins) {
  struct Case {
    int local;
    std::optional<int64_t> board;
    int best;
    std::optional<int64_t> reported;
  } cases[] = {{500, 300, 500, 500},
               {500, std::nullopt, 500, 500},
               {100, 800, 800, std::nullopt},
               {300, 300, 300, std::nullopt},
               {0, std::nullopt, 0, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE("local " + std::to_string(c.local));
    Fresh();
    owner->g().BeginAndLoad();
    EXPECT_EQ(SignInAttempts(), 1) << "one sign-in attempt at start";
    EXPECT_NE(engine::Log::Captured().find("gse False"), std::string::npos);
    GameManager::SetHighScore(c.local);
    SignIn();
    EXPECT_EQ(svc().localLoads(), 0u);
    ServicesGame::Drain();
    ASSERT_EQ(svc().localLoads(), 1u);
    ps::RunOnOtherThread([&] { svc().CompleteLocalLoad(0, c.board); });
    EXPECT_EQ(GameManager::GetHighScore(), c.local) << "nothing before the hand-over";
    ServicesGame::Drain();
    EXPECT_EQ(GameManager::GetHighScore(), c.best);
    if (c.reported) {
      ASSERT_EQ(svc().reports().size(), 1u);
      EXPECT_EQ(svc().reports()[0].value, *c.reported);
      // Refused (still offline): the same bounded re-report takes it up.
      ps::RunOnOtherThread([&] { svc().CompleteReport(0, false); });
      EXPECT_TRUE(SecondsUntilNextReport(2).has_value());
      EXPECT_EQ(games->reReports(), 1);
    } else {
      EXPECT_TRUE(svc().reports().empty());
    }
  }
}

TEST_F(LeaderboardTest, TheRankButtonSignsInFirstAndOpensTheBoardOnceSignedIn) {
  owner->g().BeginAndLoad();
  GeneralFunctions::instance->ButtonClick("RankButton");
  EXPECT_EQ(games->status(), "Not Initialized Google Play");
  EXPECT_EQ(SignInAttempts(), 2);
  EXPECT_EQ(svc().Count("ShowLeaderboards"), 0);
  SignIn();
  owner->g().Frame();
  GeneralFunctions::instance->ButtonClick("RankButton");
  EXPECT_EQ(games->status(), "Initialized Google Play");
  EXPECT_EQ(svc().Count("ShowLeaderboards"), 1);
  EXPECT_EQ(SignInAttempts(), 2);
}

TEST_F(LeaderboardTest, ReportsNeedASignIn) {
  owner->g().BeginAndLoad();
  GameManager::SetHighScore(42);
  games->ReportScoreToLeaderBoard();
  games->LoadLocalUserHighScore();
  EXPECT_TRUE(svc().reports().empty());
  EXPECT_EQ(svc().localLoads(), 0u);
  EXPECT_NE(engine::Log::Captured().find("Play Service Not Initialized"), std::string::npos);
  EXPECT_NE(engine::Log::Captured().find("Scorenot Loaded"), std::string::npos);
}

TEST_F(LeaderboardTest, ARefusedReportIsRetriedWithADoublingWaitAndThenGivenUp) {
  owner->g().BeginAndLoad();
  SignIn();
  ServicesGame::Drain();
  GameManager::SetHighScore(250);
  games->ReportScoreToLeaderBoard();
  ASSERT_EQ(svc().reports().size(), 1u);
  EXPECT_EQ(svc().reports()[0].value, 250);
  EXPECT_EQ(svc().reports()[0].name, "Player High Score");

  const double waits[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 300};
  for (size_t i = 0; i < std::size(waits); ++i) {
    SCOPED_TRACE("re-report " + std::to_string(i + 1));
    ps::RunOnOtherThread([&] { svc().CompleteReport(svc().reports().size() - 1, false); });
    std::optional<double> wait = SecondsUntilNextReport(400);
    ASSERT_TRUE(wait.has_value());
    EXPECT_GE(*wait, waits[i]);
    EXPECT_LE(*wait, waits[i] + 0.5);
    EXPECT_EQ(svc().reports().back().value, 250);
  }
  ps::RunOnOtherThread([&] { svc().CompleteReport(svc().reports().size() - 1, false); });
  EXPECT_EQ(SecondsUntilNextReport(900), std::nullopt) << "ten re-reports, then it stops";
  EXPECT_EQ(svc().reports().size(), 11u);

  // A new best starts afresh, and a success ends the re-reports.
  GameManager::SetHighScore(300);
  games->ReportScoreToLeaderBoard();
  ps::RunOnOtherThread([&] { svc().CompleteReport(svc().reports().size() - 1, false); });
  std::optional<double> fresh = SecondsUntilNextReport(5);
  ASSERT_TRUE(fresh.has_value());
  EXPECT_LE(*fresh, 1.5) << "the wait starts again at 1 s";
  ps::RunOnOtherThread([&] { svc().CompleteReport(svc().reports().size() - 1, true); });
  EXPECT_EQ(SecondsUntilNextReport(600), std::nullopt);
  EXPECT_EQ(games->reReports(), 0);
}

}  // namespace
}  // namespace services_game_test

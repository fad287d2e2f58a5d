/*
 * Keeps the local best score and the player's leaderboard score in step. A successful sign-in
 * loads the board score; if the local best is higher it is reported, otherwise the board's score
 * is stored locally. A report's result returns to the game loop, where a failure schedules a
 * delayed re-report through the same Report step. Service callbacks carry a session number instead
 * of a pointer and look the component up again when they run, so OnCreate, which draws that
 * number, has to come before OnEnable and any service call.
 */
#include "game/services/play_game_services.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/log.h"
#include "game/state/game_manager.h"
#include "platform/services/game_loop_handoff.h"
#include "platform/services/service_registry.h"

namespace ps = platform::services;

namespace {

// Starts at 1 because 0 is what session_ holds before OnCreate.
std::atomic<unsigned> nextSession{1};

// Turns a session captured by a callback back into a component. Null means the scene has ended or
// a newer component has taken over `instance`. Comparing numbers instead of addresses also catches
// a new component that was allocated where the old one stood.
PlayGameServices* Live(unsigned session) {
  PlayGameServices* p = PlayGameServices::instance;
  return p && p->session() == session ? p : nullptr;
}

std::string Flag(bool b) {
  return b ? "True" : "False";
}

// Folds "no service" and "not initialized" into one answer, so after a true result the caller may
// use svc without a null check of its own.
bool SignedIn(ps::LeaderboardService* svc) {
  return svc && svc->IsInitialized();
}

}  // namespace

PlayGameServices::~PlayGameServices() {
  // A scene that ends takes no disable step; the service must not keep calling into it.
  if (!handlers_.empty()) OnDisable();
  // A newer component may already have published itself; its pointer must survive this destructor.
  if (instance == this) instance = nullptr;
}

void PlayGameServices::OnCreate() {
  instance = this;
  session_ = nextSession.fetch_add(1);
  ps::LeaderboardService* svc = ps::Services::Leaderboard();
  if (svc && !svc->IsRuntimeInitialized()) svc->InitializeRuntime();
}

void PlayGameServices::OnEnable() {
  ps::LeaderboardService* svc = ps::Services::Leaderboard();
  if (!svc) return;
  // Captured by value in place of `this`, which may be destroyed by the time a queued handler
  // runs.
  const unsigned s = session_;
  handlers_.push_back(svc->AddSignInSucceeded(ps::OnGameLoop<>([s] {
    if (PlayGameServices* p = Live(s)) p->OnSignInSucceeded();
  })));
  handlers_.push_back(svc->AddSignInFailed(ps::OnGameLoop<>([s] {
    if (PlayGameServices* p = Live(s)) p->OnSignInFailed();
  })));
}

void PlayGameServices::OnDisable() {
  ps::LeaderboardService* svc = ps::Services::Leaderboard();
  if (svc)
    for (ps::HandlerId id : handlers_) svc->RemoveHandler(id);
  handlers_.clear();
}

void PlayGameServices::OnStart() {
  ps::LeaderboardService* svc = ps::Services::Leaderboard();
  if (svc && !svc->IsInitialized()) svc->Initialize();
  engine::Log::Info("gse " + Flag(SignedIn(svc)));
}

void PlayGameServices::OnSignInSucceeded() {
  engine::Log::Info("User logged in successfully.");
  LoadLocalUserHighScore();
}

void PlayGameServices::OnSignInFailed() {
  engine::Log::Info("User login failed.");
}

void PlayGameServices::ReportScoreToLeaderBoard() {
  // A report from the game starts afresh: a re-report still waiting would only repeat it.
  if (reReportPending_) {
    StopAllSequences();
    // The stopped sequence no longer reaches its own reset. Left set, the flag would make
    // OnReportResult return early after each later failure, and no re-report would be scheduled
    // again.
    reReportPending_ = false;
  }
  Report();
}

// Shared by fresh reports and re-reports. The best is read at sending time, so a re-report carries
// a score made during the wait. It is added to reports_ before the sign-in check, so attempts made
// while signed out are listed as well.
void PlayGameServices::Report() {
  const int best = GameManager::GetHighScore();
  reports_.push_back(best);
  ps::LeaderboardService* svc = ps::Services::Leaderboard();
  // No result arrives on this path, so no re-report is scheduled. The load after the next sign-in
  // compares the local best with the board and reports it if it is higher.
  if (!SignedIn(svc)) {
    engine::Log::Info("Play Service Not Initialized");
    return;
  }
  const unsigned s = session_;
  svc->ReportScore(static_cast<int64_t>(best), ps::kPlayerHighScoreBoard,
                   ps::OnGameLoop<bool>([s](bool success) {
                     if (PlayGameServices* p = Live(s)) p->OnReportResult(success);
                   }));
}

void PlayGameServices::OnReportResult(bool success) {
  if (success) {
    engine::Log::Info("Score reported SuccessFully");
    reReports_ = 0;
    reReportedBest_ = -1;
    return;
  }
  engine::Log::Info("Score not Reported");
  const int best = GameManager::GetHighScore();
  // The count belongs to one best score: a different best gets the full number of tries again,
  // beginning with the shortest delay.
  if (best != reReportedBest_) {
    reReportedBest_ = best;
    reReports_ = 0;
  }
  if (reReportPending_) return;  // one re-report at a time
  if (reReports_ >= kMaxReReports) {
    engine::Log::Warning("Best score " + std::to_string(best) + " not reported after " +
                         std::to_string(kMaxReReports) + " tries; giving up until the next best");
    return;
  }
  double delay = kFirstReReportSeconds;
  // One doubling per re-report already made: counts 0, 1 and 2 wait 1, 2 and 4 s, and count 8
  // waits 256 s. Count 9 doubles to 512, which the min below cuts to 300.
  for (int i = 0; i < reReports_ && delay < kLongestReReportSeconds; ++i) delay *= 2;
  delay = std::min(delay, kLongestReReportSeconds);
  ++reReports_;
  reReportPending_ = true;
  StartSequence(ReReportAfter(delay));
}

engine::Sequence PlayGameServices::ReReportAfter(double seconds) {
  // Real time: a survey that freezes the game does not hold the report back.
  co_await engine::WaitRealSeconds(seconds);
  // Cleared before reporting, so that a failure of this report can schedule the next wait.
  reReportPending_ = false;
  Report();
}

void PlayGameServices::LoadLocalUserHighScore() {
  ps::LeaderboardService* svc = ps::Services::Leaderboard();
  if (!SignedIn(svc)) {
    engine::Log::Info("Scorenot Loaded");
    return;
  }
  engine::Log::Info("Loading Score");
  const unsigned s = session_;
  svc->LoadLocalUserScore(
      ps::kPlayerHighScoreBoard,
      ps::OnGameLoop<const std::string&, std::optional<int64_t>>([s](const std::string& name,
                                                                     std::optional<int64_t> score) {
        PlayGameServices* p = Live(s);
        if (!p) return;
        engine::Log::Info("OnLocalUserScoreLoaded " + name);
        const int local = GameManager::GetHighScore();
        if (!score) {
          engine::Log::Info("You don't have any score reported to leaderboard not loaded " + name);
          // A best made while signed out reaches the board now.
          if (local >= 1) p->ReportScoreToLeaderBoard();
          return;
        }
        engine::Log::Info("Your score is: " + std::to_string(*score));
        // The board holds 64-bit values, the local best is an int. A board score of 3,000,000,000
        // becomes 2,147,483,647 here instead of being mangled by the cast below.
        const int64_t clamped = std::clamp<int64_t>(*score, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max());
        if (local > clamped) {
          // The board is behind (the best was made offline, or its report never landed): the
          // local best stands and is reported, with the same bounded re-reports.
          engine::Log::Info("Local best " + std::to_string(local) + " is above the board's; " +
                            "reporting it");
          p->ReportScoreToLeaderBoard();
          return;
        }
        GameManager::SetHighScore(static_cast<int>(clamped));
        engine::Log::Info("ScoreLoaded " + std::to_string(GameManager::GetHighScore()));
      }));
}

void PlayGameServices::ShowLeaderBoard() {
  ps::LeaderboardService* svc = ps::Services::Leaderboard();
  if (SignedIn(svc)) {
    status_ = "Initialized Google Play";
    if (debugText) debugText->SetText(status_);
    engine::Log::Info("Showing the leaderboards");
    svc->ShowLeaderboards();
    return;
  }
  status_ = "Not Initialized Google Play";
  if (debugText) debugText->SetText(status_);
  // The board does not open by itself after this sign-in: success only loads the score, so the
  // player has to ask for the board again.
  if (svc) svc->Initialize();
}

void PlayGameServices::ShowUISpecificLeaderBoard() {
  ps::LeaderboardService* svc = ps::Services::Leaderboard();
  if (!SignedIn(svc)) return;
  svc->ShowLeaderboard(ps::kPlayerHighScoreBoard);
  svc->ShowLeaderboard(ps::kPlayerHighScoreBoard, ps::LeaderboardTimeScope::AllTime);
}

void PlayGameServices::GetLeaderBoardScores() {
  ps::LeaderboardService* svc = ps::Services::Leaderboard();
  if (!SignedIn(svc)) return;
  const unsigned s = session_;
  svc->LoadScores(
      ps::kPlayerHighScoreBoard, 10, 20, ps::LeaderboardTimeScope::Today,
      ps::LeaderboardUserScope::Global,
      ps::OnGameLoop<const std::string&, const std::vector<ps::LeaderboardScore>&>(
          [s](const std::string& name, const std::vector<ps::LeaderboardScore>& scores) {
            if (!Live(s)) return;
            if (scores.empty()) {
              engine::Log::Info("No score loaded.");
              return;
            }
            engine::Log::Info("Loaded " + std::to_string(scores.size()) + " from leadeboard " +
                              name);
            for (const ps::LeaderboardScore& sc : scores)
              engine::Log::Info("Score: " + std::to_string(sc.value) +
                                "; rank: " + std::to_string(sc.rank));
          }));
}

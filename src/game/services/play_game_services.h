#pragma once
/// The leaderboard component, on the installed leaderboard service (Services::Leaderboard()):
/// signs in when the scene starts, reports each new best score to "Player High Score", loads
/// the player's board score back into the local best, and opens the board from the rank
/// button. A failed report is re-reported with a bounded backoff (1 s doubling up to 5 minutes,
/// at most kMaxReReports times for one best score), never in a tight loop.
///
/// One per scene, published in `instance` when created and cleared when destroyed. Main thread
/// only: sign-in events and result handlers come on the service's thread and are posted to the
/// main-thread queue; they act only if this component is still the live one. Without a service
/// the player counts as not signed in.

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "platform/services/handler_list.h"

class PlayGameServices : public engine::Component {
 public:
  static inline PlayGameServices* instance = nullptr;
  static constexpr int kMaxReReports = 10;
  static constexpr double kFirstReReportSeconds = 1.0;
  static constexpr double kLongestReReportSeconds = 300.0;

  /// Scene status line written by ShowLeaderBoard; may stay null.
  engine::UIText* debugText = nullptr;

  ~PlayGameServices() override;

  /// Reports the stored best score (GameManager::GetHighScore()).
  void ReportScoreToLeaderBoard();
  /// Loads the player's board score into the local best; no score on the board keeps it.
  void LoadLocalUserHighScore();
  /// Opens the board when signed in; otherwise writes the status and starts a sign-in.
  void ShowLeaderBoard();
  /// The "Player High Score" screen, then the same board all-time (scene buttons only).
  void ShowUISpecificLeaderBoard();
  /// Logs 20 of today's global scores from rank 10 on (scene buttons only).
  void GetLeaderBoardScores();

  /// The scores reported (re-reports included), oldest first.
  const std::vector<int>& reports() const { return reports_; }
  /// The last status written by ShowLeaderBoard.
  const std::string& status() const { return status_; }
  /// Re-reports made for the current best score.
  int reReports() const { return reReports_; }
  /// Tells this component's service callbacks apart from an earlier scene's.
  unsigned session() const { return session_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

  // Service results, on the game loop.
  void OnSignInSucceeded();
  void OnSignInFailed();
  void OnReportResult(bool success);

 private:
  void Report();
  engine::Sequence ReReportAfter(double seconds);

  std::vector<int> reports_;
  std::string status_;
  unsigned session_ = 0;
  std::vector<platform::services::HandlerId> handlers_;
  int reReports_ = 0;
  int reReportedBest_ = -1;  ///< the best score the re-report count is for
  bool reReportPending_ = false;
};

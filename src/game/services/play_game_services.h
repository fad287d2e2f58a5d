#pragma once
/// The leaderboard component. Until the game service is connected the service counts as not
/// signed in: reports are recorded and logged, not sent, and loading leaves the local best
/// score as it is.
///
/// One per scene, published in `instance` when created and cleared when destroyed.

#include <vector>

#include "engine/object.h"

class PlayGameServices : public engine::Component {
 public:
  static inline PlayGameServices* instance = nullptr;

  ~PlayGameServices() override;

  /// Reports the stored best score (GameManager::GetHighScore()).
  void ReportScoreToLeaderBoard();
  /// Loads the player's leaderboard score into the local best; without a service, keeps it.
  void LoadLocalUserHighScore();
  /// Opens the leaderboard; without a service there is none to show, which is logged.
  void ShowLeaderBoard();

  /// The scores handed to ReportScoreToLeaderBoard, oldest first.
  const std::vector<int>& reports() const { return reports_; }

  void OnCreate() override;

 private:
  std::vector<int> reports_;
};

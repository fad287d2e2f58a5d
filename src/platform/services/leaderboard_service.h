#pragma once
/// The store's game service as far as leaderboards go: a package run-time to initialise once,
/// a sign-in (called "initialise" by the package), sign-in events, score reports and loads, and
/// the service's leaderboard screens. Leaderboards are addressed by name; the service maps a
/// name to its store id (the stand-in knows "Player High Score", setting leaderboard.id).
///
/// Threads. Calls are made on the game loop. Sign-in events and every result handler run on
/// the service's own thread: post to engine::MainThreadQueue before touching the game
/// (game_loop_handoff.h), and do not call the service from a handler.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/handler_list.h"

namespace platform::services {

/// The leaderboard the game keeps its best score on.
inline constexpr const char* kPlayerHighScoreBoard = "Player High Score";

enum class LeaderboardTimeScope { Today, Week, AllTime };
enum class LeaderboardUserScope { Global, FriendsOnly };

struct LeaderboardScore {
  int64_t value = 0;
  int rank = 0;  ///< 1 is the best
  std::string playerName;
  bool isLocalPlayer = false;
};

class LeaderboardService {
 public:
  virtual ~LeaderboardService() = default;

  /// The package's run-time; everything else fails until it is initialised.
  virtual bool IsRuntimeInitialized() const = 0;
  virtual void InitializeRuntime() = 0;

  /// Signed in.
  virtual bool IsInitialized() const = 0;
  /// Starts a sign-in; the sign-in events tell how it went. Ignored while one is under way.
  virtual void Initialize() = 0;
  virtual HandlerId AddSignInSucceeded(std::function<void()> handler) = 0;
  virtual HandlerId AddSignInFailed(std::function<void()> handler) = 0;
  virtual bool RemoveHandler(HandlerId id) = 0;

  /// The screen of every leaderboard (signed in only).
  virtual void ShowLeaderboards() = 0;
  virtual void ShowLeaderboard(const std::string& name) = 0;
  virtual void ShowLeaderboard(const std::string& name, LeaderboardTimeScope scope) = 0;

  /// Reports a score; `onResult(success)`. A board keeps each player's best.
  virtual void ReportScore(int64_t value, const std::string& name,
                           std::function<void(bool success)> onResult) = 0;
  /// The signed-in player's score on the board: none when never reported (or on failure).
  virtual void LoadLocalUserScore(
      const std::string& name,
      std::function<void(const std::string& name, std::optional<int64_t> score)> onLoaded) = 0;
  /// The run a new best is about to be reported from: `rings` passed in `seconds`. A board
  /// that checks scores against their runs uses it; others ignore it.
  virtual void NoteRun(int64_t /*score*/, int /*rings*/, int /*seconds*/) {}
  /// `count` scores from rank `firstRank` (1-based) on.
  virtual void LoadScores(
      const std::string& name, int firstRank, int count, LeaderboardTimeScope timeScope,
      LeaderboardUserScope userScope,
      std::function<void(const std::string& name, const std::vector<LeaderboardScore>& scores)>
          onLoaded) = 0;
};

}  // namespace platform::services

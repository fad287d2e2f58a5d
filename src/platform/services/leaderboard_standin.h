#pragma once
/// The store's leaderboard service, played locally. "Player High Score" (store id
/// leaderboard.id) is a table kept in the store it is handed: a few seeded rivals and, once
/// reported, the player's best. Sign-in, reports and loads take leaderboard.latency_ms and
/// succeed only while leaderboard.online is 1 (read when asked); everything fails before the
/// run-time is initialised. ShowLeaderboard(s) opens a panel listing the table, with the
/// player's row marked and a close button. Results and sign-in events arrive on the stand-in's
/// callback thread.
///
/// Main thread only. The store must outlive the stand-in (it may be null: nothing persists).

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "platform/services/leaderboard_service.h"
#include "platform/services/online_board.h"
#include "platform/services/overlay_kit.h"
#include "platform/services/service_standin.h"

namespace platform::services {

struct LeaderboardRowView {
  engine::GameObject* root = nullptr;
  engine::UIImage* background = nullptr;
  engine::UIText* rank = nullptr;
  engine::UIText* name = nullptr;
  engine::UIText* score = nullptr;
};

struct LeaderboardView {
  static constexpr int kRows = 8;
  engine::GameObject* root = nullptr;
  engine::UIText* title = nullptr;
  engine::UIText* scope = nullptr;
  std::array<LeaderboardRowView, kRows> rows;
  engine::UIText* empty = nullptr;
  kit::Button close;
};

class LeaderboardStandin final : public ServiceStandin, public LeaderboardService {
 public:
  /// Key of the table in the store.
  static constexpr const char* kStoreKey = "services.leaderboard";

  /// With the setting leaderboard.url set (read here, at start-up), the table is the online
  /// board at that address instead of the local one.
  explicit LeaderboardStandin(engine::PrefStore* store);
  ~LeaderboardStandin() override;

  static LeaderboardView BuildView(engine::GameObject& overlayRoot);
  void BindView(const LeaderboardView& view);

  // LeaderboardService
  bool IsRuntimeInitialized() const override { return runtime_; }
  void InitializeRuntime() override { runtime_ = true; }
  bool IsInitialized() const override { return online_ ? online_->signedIn() : signedIn_; }
  void Initialize() override;
  HandlerId AddSignInSucceeded(std::function<void()> handler) override;
  HandlerId AddSignInFailed(std::function<void()> handler) override;
  bool RemoveHandler(HandlerId id) override;
  void ShowLeaderboards() override;
  void ShowLeaderboard(const std::string& name) override;
  void ShowLeaderboard(const std::string& name, LeaderboardTimeScope scope) override;
  void ReportScore(int64_t value, const std::string& name,
                   std::function<void(bool success)> onResult) override;
  void LoadLocalUserScore(
      const std::string& name,
      std::function<void(const std::string& name, std::optional<int64_t> score)> onLoaded) override;
  void LoadScores(
      const std::string& name, int firstRank, int count, LeaderboardTimeScope timeScope,
      LeaderboardUserScope userScope,
      std::function<void(const std::string& name, const std::vector<LeaderboardScore>& scores)>
          onLoaded) override;
  void NoteRun(int64_t score, int rings, int seconds) override;

  // The panel and the table.
  bool panelOpen() const { return panelOpen_; }
  void ClosePanel();
  /// The table, best first, ranks filled in.
  std::vector<LeaderboardScore> Ranking() const;
  /// The player's best on the board, if reported.
  std::optional<int64_t> playerBest() const;
  /// The online board, when leaderboard.url is set; null for the local table.
  const OnlineBoard* online() const { return online_.get(); }
  /// Waits until the online board has answered every request made so far (no-op offline).
  void WaitForBoard() {
    if (online_) online_->WaitIdle();
  }

 private:
  struct Entry {
    std::string name;
    int64_t score = 0;
    bool player = false;
  };
  /// Whether `name` addresses the board (its name, or its store id).
  bool KnownBoard(const std::string& name) const;
  /// Requests need the run-time, a signed-in player, the network and a known board.
  bool CanServe(const std::string& name, const char* what);
  void Load();
  void Save();
  void OpenPanel(LeaderboardTimeScope scope);
  void SyncView();

  engine::PrefStore* store_;
  bool runtime_ = false, signedIn_ = false, signingIn_ = false;
  bool warnedRuntime_ = false;
  HandlerList<> signInSucceeded_, signInFailed_;
  std::vector<Entry> entries_;
  bool panelOpen_ = false;
  LeaderboardTimeScope panelScope_ = LeaderboardTimeScope::AllTime;
  LeaderboardView view_;
  std::unique_ptr<OnlineBoard> online_;
  /// The online board's update the panel last showed.
  uint64_t shownGeneration_ = 0;
  void OnAdvance(double ms) override;
};

}  // namespace platform::services

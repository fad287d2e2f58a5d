#pragma once
/// The client of the online board (hoopfall-board): the leaderboard stand-in hands its table
/// work here when the setting leaderboard.url is set.
///
/// Requests run one at a time on a worker thread of this client (a slow or silent server only
/// ever holds up that thread, never a frame); each result handler runs on that worker, as a
/// real game service's would, so whoever touches the game from it posts to the main-thread
/// queue. Work on the client's own state that the game loop reads (the token, the board as last
/// fetched) is handed to the game loop through `queue`.
///
/// The player's id and token are kept in the save store under "services.board" (the token is
/// the only key to the player's entry; it is never logged, only the id's first characters).
///
/// Ownership: main thread creates and destroys it; the destructor joins the worker, dropping
/// requests not yet started. The store must outlive it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/main_thread_queue.h"
#include "engine/prefs.h"

namespace platform::services {

struct BoardEntry {
  int rank = 0;
  std::string player;  ///< the player's id on the board
  std::string name;
  int64_t score = 0;
};

/// What the game knows of the run a best was made in; the board refuses scores a run of that
/// length could not have made.
struct BoardRun {
  int64_t score = 0;
  int rings = 0;
  int seconds = 0;
};

class OnlineBoard {
 public:
  static constexpr const char* kStoreKey = "services.board";

  /// `url` like "http://127.0.0.1:8088"; `board` the board's name ("main").
  OnlineBoard(std::string url, std::string board, engine::PrefStore* store,
              engine::MainThreadQueue& queue);
  ~OnlineBoard();
  OnlineBoard(const OnlineBoard&) = delete;
  OnlineBoard& operator=(const OnlineBoard&) = delete;

  /// Whether this build can speak to a board at all (it needs the HTTP client library).
  static bool Available();

  // Main thread. `done` runs on the worker.
  /// Checks the stored token, or signs up as `name` when there is none (or it was refused).
  void SignIn(const std::string& name, std::function<void(bool ok)> done);
  /// Reports `score`, with the run it was made in when the game told us (NoteRun).
  void Report(int64_t score, std::function<void(bool ok)> done);
  /// The player's entry: none when never reported, or on failure (`ok` false).
  void LoadMine(std::function<void(bool ok, std::optional<BoardEntry> mine)> done);
  /// The top `n` entries.
  void LoadTop(int n, std::function<void(bool ok, std::vector<BoardEntry> entries)> done);
  /// Remembers the run a new best was made in (kept in the store, so a best made offline is
  /// reported with its run later).
  void NoteRun(const BoardRun& run);
  /// Main thread. Returns once every request made so far has been answered (or timed out).
  void WaitIdle();

  // Main thread; updated at the drains after the worker's replies.
  bool signedIn() const;
  bool signingIn() const;
  /// Grows with every update of what is read here.
  uint64_t generation() const;
  const std::string& playerId() const;
  /// The top entries as last fetched.
  const std::vector<BoardEntry>& lastEntries() const;
  /// The player's own entry as last fetched or reported.
  std::optional<BoardEntry> lastMine() const;
  /// "online", or what went wrong last ("board unreachable: ...").
  const std::string& status() const;

  struct State;

 private:
  struct Worker;
  void Save();
  void Load();

  std::string url_, board_;
  engine::PrefStore* store_;
  engine::MainThreadQueue& queue_;
  std::shared_ptr<State> state_;
  std::unique_ptr<Worker> worker_;
};

}  // namespace platform::services

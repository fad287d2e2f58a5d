/*
 * Runs HTTP requests against a score server one at a time on a worker thread and gives the game
 * loop the results. Each public request packs its arguments into a job for `Worker::Post`; `Loop`
 * runs the jobs in order, and a job's result reaches `State` through `OnLoop` at a later drain of
 * the main-thread queue. The credentials exist twice: the worker's copy is used by jobs, the copy
 * in `State` by the getters and the store. That split lets both threads work without a lock on
 * `State`, provided jobs never touch it directly.
 */
#include "platform/services/online_board.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/log.h"
#include "platform/services/service_settings.h"

#ifdef HOOPFALL_HAVE_HTTPLIB
#include <httplib.h>
#endif

namespace platform::services {

using nlohmann::json;

/// What the game loop reads. Replaced only by tasks the worker posts to the queue.
struct OnlineBoard::State {
  bool alive = true;  ///< false once the client is gone: late tasks do nothing
  engine::PrefStore* store = nullptr;
  bool signedIn = false;
  std::string id, token;
  std::optional<BoardRun> run;
  std::vector<BoardEntry> entries;
  std::optional<BoardEntry> mine;
  std::string status = "signed out";
  int signInsPending = 0;
  uint64_t generation = 0;  ///< counts the updates, so a view knows when to redraw
};

namespace {

// Ids of up to six bytes are returned whole; "abcdefgh" becomes "abcdef…". Used for log lines,
// where the full id is not wanted.
std::string ShortId(const std::string& id) { return id.size() > 6 ? id.substr(0, 6) + "…" : id; }

void SaveState(const OnlineBoard::State& s);

}  // namespace

struct OnlineBoard::Worker {
  std::string url, board;
  engine::MainThreadQueue* queue = nullptr;
  std::shared_ptr<State> state;
  // The worker's own copy of the credentials: jobs run in order, so a report queued behind a
  // sign-in uses the token that sign-in got.
  std::string id, token;

  // Guards `jobs`, `stopping` and `busy`. The fields above need no lock: the constructor fills
  // them before the thread starts, and afterwards `id` and `token` belong to the worker thread.
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;
  // True from the moment a job leaves the deque until it returns; without it an empty deque would
  // look finished while the last request is still running.
  bool busy = false;
  std::condition_variable idle;
  std::thread thread;

  // A job posted after `stopping` is set is dropped, and its `done` is not called.
  void Post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping) return;
      jobs.push_back(std::move(job));
    }
    // Notified after the lock is released, so the woken thread does not block on it straight away.
    wake.notify_one();
  }
  void Loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers spurious wake-ups as well as a job posted before this wait began.
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        // Checked before the queue is read, so shutdown wins over jobs still waiting.
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
        // Set under the same lock as the pop, so `WaitIdle` cannot see an empty queue between the
        // two steps.
        busy = true;
      }
      // Runs without the lock: a slow request must not block the game loop in `Post`, and a `done`
      // callback may post another request from here.
      job();
      {
        std::lock_guard<std::mutex> lock(mutex);
        busy = false;
      }
      idle.notify_all();
    }
  }
  /// Hands `fn(state)` to the game loop.
  void OnLoop(std::function<void(State&)> fn) {
    // The task shares ownership of the state, so one drained after the client is destroyed finds
    // `alive` false instead of freed memory. `alive` needs no atomic because it is written and
    // read on the game loop.
    queue->Post([s = state, fn = std::move(fn)] {
      if (!s->alive) return;
      fn(*s);
      ++s->generation;
    });
  }
  /// The log is the game loop's: lines from here are written at the next drain.
  void Log(engine::LogLevel level, std::string text) {
    // Goes to the queue directly rather than through `OnLoop`, so a line is still written after
    // the client is gone and does not bump `generation`.
    queue->Post([level, text = std::move(text)] { engine::Log::Write(level, text); });
  }
  void Status(std::string text) {
    OnLoop([text = std::move(text)](State& s) { s.status = text; });
  }

  struct Reply {
    int status = 0;  ///< 0: no answer
    json body;
    std::string error;
  };
  // Makes one blocking request and folds every outcome into a `Reply`. HTTP errors keep their
  // status and set `error`; a missing or unusable answer has status 0. After a transport failure
  // `body` is a null JSON value, on which `find` and `contains` report nothing but `value` would
  // throw, so callers test before reading.
  Reply Call(const std::string& method, const std::string& path, const json* body, bool auth) {
    Reply out;
#ifdef HOOPFALL_HAVE_HTTPLIB
    httplib::Client cli(url);
    if (!cli.is_valid()) {
      out.error = "bad leaderboard.url";
      return out;
    }
    int timeoutMs = static_cast<int>(SettingNumber("leaderboard.timeout_ms", 3000, 100, 60000));
    // The setters take seconds and microseconds: 3500 ms becomes 3 s and 500000 µs.
    cli.set_connection_timeout(timeoutMs / 1000, (timeoutMs % 1000) * 1000);
    cli.set_read_timeout(timeoutMs / 1000, (timeoutMs % 1000) * 1000);
    cli.set_write_timeout(timeoutMs / 1000, (timeoutMs % 1000) * 1000);
    httplib::Headers headers;
    if (auth) headers.emplace("Authorization", "Bearer " + token);
    httplib::Result r = method == "POST"
                            ? cli.Post(path.c_str(), headers, body ? body->dump() : "{}",
                                       "application/json")
                            : cli.Get(path.c_str(), headers);
    if (!r) {
      out.error = "board unreachable: " + httplib::to_string(r.error());
      return out;
    }
    out.status = r->status;
    // With exceptions off, bad input gives a discarded value, tested next.
    out.body = json::parse(r->body, nullptr, false);
    if (out.body.is_discarded() || !out.body.is_object()) {
      // The status is cleared even when the server sent one. A 404 page in HTML therefore counts
      // as a failure and not as the "no score yet" that `SignIn` and `LoadMine` read from a JSON
      // 404.
      out.status = 0;
      out.error = "board sent a reply that is not JSON (HTTP " + std::to_string(r->status) + ")";
      out.body = json::object();
    } else if (r->status >= 400) {
      out.error = "board refused: HTTP " + std::to_string(r->status) + " " +
                  out.body.value("error", std::string());
    }
#else
    (void)method, (void)path, (void)body, (void)auth;
    out.error = "this build has no online board";
#endif
    return out;
  }
  // Rank and score must be JSON integers, so 3.0 or "3" rejects the entry; player and name are
  // optional and stay empty when missing or of another type.
  static std::optional<BoardEntry> Entry(const json& j) {
    if (!j.is_object()) return std::nullopt;
    auto rank = j.find("rank"), score = j.find("score");
    if (rank == j.end() || !rank->is_number_integer() || score == j.end() ||
        !score->is_number_integer())
      return std::nullopt;
    BoardEntry e;
    e.rank = rank->get<int>();
    e.score = score->get<int64_t>();
    if (auto p = j.find("player"); p != j.end() && p->is_string()) e.player = p->get<std::string>();
    if (auto n = j.find("name"); n != j.end() && n->is_string()) e.name = n->get<std::string>();
    return e;
  }
};

namespace {

// Rewrites the whole record, so credentials and run are saved together. It takes the state rather
// than the client because the sign-up task calls it with nothing else at hand.
void SaveState(const OnlineBoard::State& s) {
  if (!s.store) return;
  json j{{"version", 1}, {"id", s.id}, {"token", s.token}};
  if (s.run) j["run"] = {{"score", s.run->score}, {"rings", s.run->rings}, {"seconds", s.run->seconds}};
  s.store->SetString(OnlineBoard::kStoreKey, j.dump());
}

}  // namespace

// The order matters: `Load` fills the state first, then the worker copies its credentials, and the
// thread starts last because it reads those fields without a lock.
OnlineBoard::OnlineBoard(std::string url, std::string board, engine::PrefStore* store,
                         engine::MainThreadQueue& queue)
    : url_(std::move(url)), board_(std::move(board)), store_(store), queue_(queue),
      state_(std::make_shared<State>()), worker_(std::make_unique<Worker>()) {
  state_->store = store_;
  Load();
  worker_->url = url_;
  worker_->board = board_;
  worker_->queue = &queue_;
  worker_->state = state_;
  worker_->id = state_->id;
  worker_->token = state_->token;
  worker_->thread = std::thread([w = worker_.get()] { w->Loop(); });
}

// Waits for the request in flight, which can take as long as its timeouts; jobs still queued are
// discarded without calling their `done`.
OnlineBoard::~OnlineBoard() {
  state_->alive = false;
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    worker_->stopping = true;
    worker_->jobs.clear();
  }
  worker_->wake.notify_one();
  if (worker_->thread.joinable()) worker_->thread.join();
}

// On return the replies are in, but state changes may still sit in the main-thread queue, so the
// getters show them after the next drain. Calling this from a `done` would never return, since
// `busy` stays set until that job ends.
void OnlineBoard::WaitIdle() {
  std::unique_lock<std::mutex> lock(worker_->mutex);
  worker_->idle.wait(lock, [w = worker_.get()] { return w->stopping || (!w->busy && w->jobs.empty()); });
}

bool OnlineBoard::Available() {
#ifdef HOOPFALL_HAVE_HTTPLIB
  return true;
#else
  return false;
#endif
}

void OnlineBoard::Load() {
  if (!store_ || !store_->HasKey(kStoreKey)) return;
  json j = json::parse(store_->GetString(kStoreKey), nullptr, false);
  // The state then keeps its empty token, which sends the next `SignIn` down the sign-up path.
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Warning(std::string("leaderboard: the saved board login under '") + kStoreKey +
                         "' is unreadable; signing up again");
    return;
  }
  state_->id = j.value("id", std::string());
  state_->token = j.value("token", std::string());
  if (auto r = j.find("run"); r != j.end() && r->is_object())
    state_->run = BoardRun{r->value("score", int64_t{0}), r->value("rings", 0), r->value("seconds", 0)};
}

void OnlineBoard::Save() { SaveState(*state_); }

void OnlineBoard::NoteRun(const BoardRun& run) {
  state_->run = run;
  Save();
}

uint64_t OnlineBoard::generation() const { return state_->generation; }
bool OnlineBoard::signedIn() const { return state_->signedIn; }
const std::string& OnlineBoard::playerId() const { return state_->id; }
const std::vector<BoardEntry>& OnlineBoard::lastEntries() const { return state_->entries; }
std::optional<BoardEntry> OnlineBoard::lastMine() const { return state_->mine; }
const std::string& OnlineBoard::status() const { return state_->status; }

// A count rather than a flag, so overlapping sign-ins keep this true until the last one has been
// drained.
bool OnlineBoard::signingIn() const { return state_->signInsPending > 0; }

// Ends in one of three ways: the stored token is accepted, the board rejects it with 401 and a new
// player is created, or the attempt fails with the credentials untouched.
void OnlineBoard::SignIn(const std::string& name, std::function<void(bool ok)> userDone) {
  ++state_->signInsPending;
  // The sign-in's end reaches the game loop before the caller hears of it.
  auto done = [w = worker_.get(), userDone = std::move(userDone)](bool ok) {
    w->OnLoop([ok](State& s) {
      --s.signInsPending;
      if (!ok) s.signedIn = false;
    });
    if (userDone) userDone(ok);
  };
  worker_->Post([w = worker_.get(), name, done = std::move(done)] {
    if (!w->token.empty()) {
      // A stored token is checked with a cheap read; 404 (no score yet) means it was accepted.
      Worker::Reply r = w->Call("GET", "/v1/boards/" + w->board + "/players/" + w->id, nullptr, true);
      if (r.status == 200 || r.status == 404) {
        w->OnLoop([](State& s) {
          s.signedIn = true;
          s.status = "online";
        });
        done(true);
        return;
      }
      // A timeout (status 0) or a 500 says nothing about the token. Signing up here would replace
      // the credentials and cut the player off from the existing entry.
      if (r.status != 401) {
        w->Status(r.error);
        w->Log(engine::LogLevel::Warning, "leaderboard: sign-in failed: " + r.error);
        done(false);
        return;
      }
      w->Log(engine::LogLevel::Warning, "leaderboard: the board no longer knows player " +
                                            ShortId(w->id) + "; signing up again");
    }
    json body{{"name", name}};
    Worker::Reply r = w->Call("POST", "/v1/players", &body, false);
    auto id = r.body.find("id"), token = r.body.find("token");
    // Exactly 201 with both strings is required. The lookups above also work after a transport
    // failure, because `find` on a null value returns `end()`.
    if (r.status != 201 || id == r.body.end() || !id->is_string() || token == r.body.end() ||
        !token->is_string()) {
      std::string why = r.error.empty() ? "board sent a sign-up reply without a token" : r.error;
      w->Status(why);
      w->Log(engine::LogLevel::Warning, "leaderboard: sign-up failed: " + why);
      done(false);
      return;
    }
    // The worker's copy changes at once, so the next queued job already sends the new token; the
    // state and the store follow at the next drain.
    w->id = id->get<std::string>();
    w->token = token->get<std::string>();
    w->Log(engine::LogLevel::Info, "leaderboard: signed up on the board as player " + ShortId(w->id));
    w->OnLoop([id = w->id, token = w->token](State& s) {
      s.id = id;
      s.token = token;
      s.signedIn = true;
      s.status = "online";
      SaveState(s);
    });
    done(true);
  });
}

void OnlineBoard::Report(int64_t score, std::function<void(bool ok)> done) {
  // Copied on the calling thread, so a later `NoteRun` cannot change a report already queued.
  std::optional<BoardRun> run = state_->run;
  worker_->Post([w = worker_.get(), score, run, done = std::move(done)] {
    BoardRun facts;
    if (run && run->score == score) {
      facts = *run;
    } else {
      // A best from before the game kept its runs: claim the shortest run that makes it.
      facts.score = score;
      // Divides by 8 rounding up: a score of 20 gives 27 / 8 = 3 rings, and 16 gives 23 / 8 = 2.
      facts.rings = static_cast<int>((score + 7) / 8);
      facts.seconds = facts.rings;
      w->Log(engine::LogLevel::Info, "leaderboard: reporting " + std::to_string(score) +
                                         " without the run it was made in");
    }
    json body{{"player", w->id}, {"score", facts.score}, {"rings", facts.rings},
              {"seconds", facts.seconds}};
    Worker::Reply r = w->Call("POST", "/v1/boards/" + w->board + "/scores", &body, true);
    bool ok = r.status == 200 && r.body.contains("rank");
    if (ok) {
      auto rank = r.body.value("rank", 0);
      auto best = r.body.value("best", int64_t{0});
      w->OnLoop([rank, best, id = w->id](State& s) {
        s.status = "online";
        // Keeps the `best` from the reply, which need not equal the score just sent.
        s.mine = BoardEntry{rank, id, "", best};
      });
    } else {
      w->Status(r.error);
      w->Log(engine::LogLevel::Warning, "leaderboard: report failed: " + r.error);
    }
    if (done) done(ok);
  });
}

void OnlineBoard::LoadMine(std::function<void(bool ok, std::optional<BoardEntry> mine)> done) {
  worker_->Post([w = worker_.get(), done = std::move(done)] {
    Worker::Reply r = w->Call("GET", "/v1/boards/" + w->board + "/players/" + w->id, nullptr, true);
    // No entry yet is a success: the cached one is cleared and `done` gets true with no value.
    // Other failures leave the cached entry as it was.
    if (r.status == 404) {
      w->OnLoop([](State& s) { s.mine.reset(); });
      if (done) done(true, std::nullopt);
      return;
    }
    std::optional<BoardEntry> mine = r.status == 200 ? Worker::Entry(r.body) : std::nullopt;
    if (!mine) {
      w->Status(r.error.empty() ? "board sent an unreadable rank" : r.error);
      if (done) done(false, std::nullopt);
      return;
    }
    // Set from the worker's id, so the entry carries it even when the reply leaves it out.
    mine->player = w->id;
    w->OnLoop([mine](State& s) {
      s.mine = mine;
      s.status = "online";
    });
    if (done) done(true, mine);
  });
}

void OnlineBoard::LoadTop(int n, std::function<void(bool ok, std::vector<BoardEntry> entries)> done) {
  worker_->Post([w = worker_.get(), n, done = std::move(done)] {
    Worker::Reply r =
        w->Call("GET", "/v1/boards/" + w->board + "/top?n=" + std::to_string(n), nullptr, true);
    std::vector<BoardEntry> entries;
    auto list = r.body.find("entries");
    bool ok = r.status == 200 && list != r.body.end() && list->is_array();
    // Malformed rows are skipped, so a successful list can be shorter than `n`.
    if (ok)
      for (const auto& e : *list)
        if (auto entry = Worker::Entry(e)) entries.push_back(*entry);
    if (ok) {
      // Captures a copy, because the vector itself is moved into `done` below. On failure the
      // state keeps the last fetched list while `done` gets an empty one.
      w->OnLoop([entries](State& s) {
        s.entries = entries;
        s.status = "online";
      });
    } else {
      w->Status(r.error.empty() ? "board sent an unreadable list" : r.error);
    }
    if (done) done(ok, std::move(entries));
  });
}

}  // namespace platform::services

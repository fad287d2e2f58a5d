#pragma once
/// One round of the kill test: a child process saves a rising counter under a few keys and
/// tells the parent after each save returns; the parent kills it (SIGKILL, no clean-up of any
/// kind) at a chosen moment, then checks the file: sound, nothing moved aside, and every value
/// the child was told was saved is there (or a later one). Shared by the kill test and the
/// long kill benchmark.

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "engine/prefs.h"
#include "platform/store/sqlite_pref_store.h"

namespace store_test {

constexpr int kKillKeys = 8;
/// Values of round r are r * kRoundSpan + i, so every round writes larger values than the last.
constexpr int kRoundSpan = 1'000'000;

inline std::string KillKey(int i) {
  return "Counter" + std::to_string(i % kKillKeys);
}

struct KillRound {
  /// Empty when the round passed; otherwise what went wrong.
  std::string failure;
  /// Saves the child reported done before it was killed.
  int acknowledged = 0;
};

inline std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string out = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    out = "cannot check";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

/// Runs round `round` in `dir`: the child is killed once it has acknowledged `killAfter` saves
/// and a further `spinMicros` have passed. `floor` holds, per key, the least value the file
/// must hold (what earlier rounds verified); it is raised to what this round left.
inline KillRound RunKillRound(const std::string& dir, int round, int killAfter, int spinMicros,
                              std::map<std::string, int>& floor) {
  KillRound result;
  int acks[2];
  if (::pipe(acks) != 0) return {"pipe failed", 0};
  pid_t child = ::fork();
  if (child < 0) return {"fork failed", 0};
  if (child == 0) {
    ::close(acks[0]);
    auto store = platform::SqlitePrefStore::Open(dir);
    if (!dynamic_cast<platform::SqlitePrefStore*>(store.get())) ::_exit(2);
    for (int i = 0; i < kRoundSpan; ++i) {
      const int value = round * kRoundSpan + i;
      store->SetInt(KillKey(i), value);
      store->SetString("LastSaved", std::to_string(value));
      if (::write(acks[1], &value, sizeof value) != sizeof value) ::_exit(3);
    }
    ::_exit(4);
  }
  ::close(acks[1]);
  std::map<std::string, int> acked;
  int value = 0;
  while (result.acknowledged < killAfter && ::read(acks[0], &value, sizeof value) == sizeof value) {
    acked[KillKey(value - round * kRoundSpan)] = value;
    ++result.acknowledged;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(spinMicros);
  while (std::chrono::steady_clock::now() < until) {
  }
  ::kill(child, SIGKILL);
  // Whatever the child got out before it died counts as acknowledged too.
  while (::read(acks[0], &value, sizeof value) == sizeof value) {
    acked[KillKey(value - round * kRoundSpan)] = value;
    ++result.acknowledged;
  }
  ::close(acks[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFSIGNALED(status)) {
    return {"the child ended by itself with status " + std::to_string(status), 0};
  }

  const std::string path = dir + "/prefs.sqlite";
  if (std::string check = IntegrityOf(path); check != "ok") {
    result.failure = "integrity check after the kill: " + check;
    return result;
  }
  std::string message;
  auto store = platform::SqlitePrefStore::Open(dir, &message);
  if (!message.empty()) {
    result.failure = "reopening reported: " + message;
    return result;
  }
  int newest = -1;
  for (const auto& [key, v] : acked) {
    floor[key] = std::max(floor[key], v);
    newest = std::max(newest, v);
  }
  const std::string lastSaved = store->GetString("LastSaved", "-1");
  if (std::stoll(lastSaved) < newest) {
    result.failure =
        "LastSaved holds " + lastSaved + " but " + std::to_string(newest) + " was acknowledged";
    return result;
  }
  for (auto& [key, least] : floor) {
    const int stored = store->GetInt(key, -1);
    if (stored < least) {
      result.failure = key + " holds " + std::to_string(stored) + " but " + std::to_string(least) +
                       " was acknowledged";
      return result;
    }
    least = stored;
  }
  return result;
}

}  // namespace store_test

#pragma once
/// The preference store kept in `<dataDir>/prefs.sqlite`. Every Set/Delete is written through
/// at once (WAL, synchronous NORMAL), so a process killed right after a call returns loses
/// nothing; all reads come from an in-memory mirror loaded at open and never touch the file.
///
/// Ownership: the caller owns the store returned by Open() and must keep it alive while it is
/// installed in engine::Prefs. Main thread only: the SQLite connection is opened without its
/// own locking, so a caller must never share one store between threads. Two stores on the same
/// folder at once are safe for the file but each sees only its own writes.

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePrefStore final : public engine::PrefStore {
 public:
  /// Opens or creates `<dataDir>/prefs.sqlite`, creating the folder (mode 0700) if missing.
  /// The file is checked in full at open. One that cannot be used as our store (damaged, not
  /// a database, a schema not ours, read-only, or not a regular file at all: a folder, a pipe,
  /// a device) is moved aside to `prefs.sqlite.corrupt-<UTC stamp>` with a logged error; every
  /// row that still reads back cleanly (the newest per key) is recovered into a fresh file and
  /// what could not be recovered is logged. A -wal/-shm/-journal that is not a regular file is
  /// moved aside on its own. Only when the folder cannot be written (or another process holds
  /// the file, or the disk is full) does it return an engine::MemoryPrefStore, with a warning.
  /// Never throws and never returns null. `message`, when given, receives the warning or
  /// error that was logged, or is cleared when the file opened cleanly.
  static std::unique_ptr<engine::PrefStore> Open(const std::string& dataDir,
                                                 std::string* message = nullptr);

  ~SqlitePrefStore() override;
  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::map<std::string, std::variant<int, std::string>, std::less<>> Snapshot() const override;

  /// The database file this store writes to.
  const std::string& Path() const { return path_; }

  /// Writes that reached the file, by every store of the process. The web build copies the
  /// save folder to the browser's storage after a frame in which this grew.
  static uint64_t writes() { return writes_.load(std::memory_order_relaxed); }

 private:
  static inline std::atomic<uint64_t> writes_{0};
  SqlitePrefStore(std::string path, sqlite3* db);

  /// Writes values read out of a damaged file into this fresh one, in one transaction.
  void Restore(const std::map<std::string, std::variant<int, std::string>, std::less<>>& values);

  /// Steps a write statement already bound and resets it; on failure logs once per kind.
  void RunWrite(sqlite3_stmt* stmt, std::string_view what, std::string_view key);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* setInt_ = nullptr;
  sqlite3_stmt* setText_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  std::map<std::string, std::variant<int, std::string>, std::less<>> mirror_;
  /// Extended result codes already reported, so a full disk does not flood the log.
  std::set<int> reportedFailures_;
  /// Once a write has failed the file may lag the mirror, so equal values are written again.
  bool writeFailed_ = false;

  friend class SqlitePrefStoreOpener;
};

}  // namespace platform

#include "platform/store/sqlite_pref_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "platform/store/salvage.h"

namespace platform {
namespace {

#ifdef __EMSCRIPTEN__
// The browser's file system has no shared memory for the write-ahead log's index; a rollback
// journal keeps every finished write just as safe there.
constexpr const char* kJournalMode = "delete";
#else
constexpr const char* kJournalMode = "wal";
#endif

constexpr const char* kFileName = "prefs.sqlite";
constexpr int kKindInt = 0;
constexpr int kKindText = 1;
// Long enough to ride out another instance's short write, short enough not to freeze a frame
// for long when that instance holds the lock for good.
constexpr int kBusyTimeoutMs = 200;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, ivalue INTEGER, tvalue TEXT, kind INTEGER NOT NULL)";
// The ON CONFLICT target makes preparing fail on a table whose key is not unique, which is how
// a foreign table of the same name is caught at open instead of silently gathering duplicates.
constexpr const char* kSetInt =
    "INSERT INTO prefs(key, ivalue, tvalue, kind) VALUES(?1, ?2, NULL, 0) "
    "ON CONFLICT(key) DO UPDATE SET ivalue = excluded.ivalue, tvalue = NULL, kind = 0";
constexpr const char* kSetText =
    "INSERT INTO prefs(key, ivalue, tvalue, kind) VALUES(?1, NULL, ?2, 1) "
    "ON CONFLICT(key) DO UPDATE SET ivalue = NULL, tvalue = excluded.tvalue, kind = 1";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kLoad = "SELECT key, kind, ivalue, tvalue FROM prefs";

/// Why an open attempt gave up: a broken file is moved aside and retried, anything else
/// (permissions, I/O, another process holding the lock) falls back to memory.
struct OpenFailure {
  bool corrupt = false;
  std::string detail;
};

/// Whether a failed open says something about the file itself. Only a busy or locked file
/// (another copy of the game writing), a full disk, an I/O fault or a lack of memory say
/// nothing about the save, and moving it aside for those would hide a good file; every other
/// refusal (not a database, damaged, unsupported format, a schema that is not ours, a file
/// that cannot be opened for writing) means the file cannot be used as our store.
bool IsFileFault(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT:
      return false;
    default:
      return true;
  }
}

/// What kind of thing stands at `path`, for messages; empty for a regular file or nothing.
std::string OddFileKind(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // A dangling link still blocks the name; anything else missing is simply absent.
    struct stat link;
    return ::lstat(path.c_str(), &link) == 0 ? "a link to nothing" : "";
  }
  if (S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "not a regular file";
}

std::string Describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

/// Creates every missing folder on the way to `dir` with mode 0700.
bool EnsureFolder(const std::string& dir, std::string* detail) {
  if (dir.empty()) {
    *detail = "the data folder path is empty";
    return false;
  }
  for (size_t pos = dir.find('/', 1);; pos = dir.find('/', pos + 1)) {
    std::string prefix = dir.substr(0, pos);
    struct stat st;
    if (::stat(prefix.c_str(), &st) != 0) {
      if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
        *detail = "cannot create " + prefix + ": " + std::strerror(errno);
        return false;
      }
    } else if (!S_ISDIR(st.st_mode)) {
      *detail = prefix + " is not a folder";
      return false;
    }
    if (pos == std::string::npos) break;
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    *detail = std::string("the folder is not writable: ") + std::strerror(errno);
    return false;
  }
  return true;
}

/// Runs a pragma and returns its first result column (empty when it yields no row).
bool Pragma(sqlite3* db, const char* sql, std::string* result, int* rc) {
  sqlite3_stmt* stmt = nullptr;
  *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (*rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return false;
  }
  result->clear();
  *rc = sqlite3_step(stmt);
  if (*rc == SQLITE_ROW) {
    if (auto* text = sqlite3_column_text(stmt, 0))
      result->assign(reinterpret_cast<const char*>(text));
    // Drain the rest (integrity_check lists every problem) so the statement completes.
    while ((*rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
  }
  sqlite3_finalize(stmt);
  if (*rc != SQLITE_DONE) return false;
  *rc = SQLITE_OK;
  return true;
}

std::string ColonFreeStamp() {
  std::string stamp = engine::FormatIso8601(engine::Clock::UtcNow());
  for (char& c : stamp) {
    if (c == ':') c = '-';
  }
  return stamp;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

/// Which of the database's companion files were there before SQLite opened it.
std::vector<bool> CompanionsPresent(const std::string& path) {
  std::vector<bool> present;
  for (const char* suffix : kCompanions) present.push_back(PathExists(path + suffix));
  return present;
}

/// Renames the database and the companions that came with it out of the way; companions
/// SQLite created during the failed open hold nothing and are removed. Returns the new
/// main-file path, or empty with `detail` set when the main file could not be moved.
std::string MoveAside(const std::string& path, const std::vector<bool>& companionsBefore,
                      std::string* detail) {
  std::string aside = path + ".corrupt-" + ColonFreeStamp();
  // A second bad file in the same second must not overwrite the first one's evidence.
  for (int n = 2; PathExists(aside); ++n) {
    aside = path + ".corrupt-" + ColonFreeStamp() + "-" + std::to_string(n);
  }
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    *detail = "cannot move " + path + " aside: " + std::strerror(errno);
    return {};
  }
  for (size_t i = 0; i < std::size(kCompanions); ++i) {
    std::string companion = path + kCompanions[i];
    if (!PathExists(companion)) continue;
    if (companionsBefore[i]) {
      std::rename(companion.c_str(), (aside + kCompanions[i]).c_str());
    } else {
      ::unlink(companion.c_str());
    }
  }
  return aside;
}

/// A -wal, -shm or -journal that is a folder, a pipe or a device would hang or fail every open;
/// such a thing holds no saved data, so it is renamed out of the way on its own and the main
/// file opened as usual. False (with `detail`) when it cannot be moved.
bool SetOddCompanionsAside(const std::string& path, std::vector<std::string>* notes,
                           std::string* detail) {
  for (const char* suffix : kCompanions) {
    std::string companion = path + suffix;
    std::string kind = OddFileKind(companion);
    if (kind.empty()) continue;
    std::string aside = companion + ".corrupt-" + ColonFreeStamp();
    for (int n = 2; PathExists(aside); ++n) {
      aside = companion + ".corrupt-" + ColonFreeStamp() + "-" + std::to_string(n);
    }
    if (std::rename(companion.c_str(), aside.c_str()) != 0) {
      *detail = companion + " is " + kind + " and cannot be moved aside: " + std::strerror(errno);
      return false;
    }
    std::string text =
        "prefs: " + companion + " is " + kind + ", not a file; moved it aside to " + aside;
    engine::Log::Error(text);
    notes->push_back(text);
  }
  return true;
}

/// Binds without copying (the statement is stepped and reset before the text goes away). An
/// empty view may carry a null pointer, which SQLite would store as NULL rather than "".
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                    SQLITE_STATIC);
}

std::string JoinNotes(const std::vector<std::string>& notes) {
  std::string out;
  for (const auto& n : notes) {
    if (!out.empty()) out += '\n';
    out += n;
  }
  return out;
}

void CopyInto(engine::PrefStore& store,
              const std::map<std::string, std::variant<int, std::string>, std::less<>>& values) {
  for (const auto& [key, value] : values) {
    if (const int* v = std::get_if<int>(&value)) {
      store.SetInt(key, *v);
    } else {
      store.SetString(key, std::get<std::string>(value));
    }
  }
}

}  // namespace

/// Does the fallible part of opening with access to the store's internals; the store's
/// destructor releases whatever was acquired when a step fails.
class SqlitePrefStoreOpener {
 public:
  static std::unique_ptr<SqlitePrefStore> TryOpen(const std::string& path, OpenFailure* failure) {
    // Opening a named pipe would block for good, and a folder or a device is no save file.
    if (std::string kind = OddFileKind(path); !kind.empty()) {
      failure->corrupt = true;
      failure->detail = "it is " + kind + ", not a file";
      return nullptr;
    }
    // SQLite would delete a -wal next to a main file too short to hold a page, destroying
    // what is needed to look into a broken save, so an obviously foreign file is caught first.
    if (std::string detail; !HeaderLooksValid(path, &detail)) {
      failure->corrupt = true;
      failure->detail = detail;
      return nullptr;
    }
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      failure->corrupt = IsFileFault(rc);
      failure->detail = Describe(db, rc);
      sqlite3_close_v2(db);
      return nullptr;
    }
    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(path, db));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is judged usable, closing must not fold a -wal into a file that may be
    // moved aside as evidence.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto fail = [&](bool corrupt, std::string detail) {
      failure->corrupt = corrupt;
      failure->detail = std::move(detail);
      return nullptr;
    };

    // The file is read lazily, so this is where garbage bytes first show (SQLITE_NOTADB). The
    // full check, not the quick one: only it compares the key index with the table, and a
    // damaged index is how one key ends up stored twice or a renamed key slips through.
    std::string result;
    if (!Pragma(db, "PRAGMA integrity_check", &result, &rc)) {
      return fail(IsFileFault(rc), Describe(db, rc));
    }
    if (result != "ok") {
      // The check lists every problem, sometimes hundreds of lines; the first one says enough.
      std::string first = result.substr(0, result.find('\n'));
      // It may open with a heading of the database's name; the problem is on the next line.
      if (first.rfind("***", 0) == 0 && result.size() > first.size() + 1) {
        const size_t next = first.size() + 1;
        first = result.substr(next, result.find('\n', next) - next);
      }
      if (first.size() > 200) first.resize(200);
      return fail(true, "integrity check failed: " + first);
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
      // The folder is writable (checked before), so the file can still be replaced.
      return fail(true, "the database file is read-only");
    }
    // Judge the schema before the first write: switching to WAL rewrites the header, and a
    // file that is going to be moved aside should keep the bytes it came with.
    if (!SchemaUsable(db, &rc, &result)) {
      return fail(rc == SQLITE_OK || IsFileFault(rc), result);
    }
    if (!Pragma(db, (std::string("PRAGMA journal_mode=") + kJournalMode).c_str(), &result, &rc)) {
      return fail(IsFileFault(rc), Describe(db, rc));
    }
    if (result != kJournalMode) {
      // Still durable against a killed process, only slower; not worth refusing the file.
      engine::Log::Warning("prefs: " + path + " could not use write-ahead logging (mode " + result +
                           ")");
    }
    if (!Pragma(db, "PRAGMA synchronous=NORMAL", &result, &rc)) {
      return fail(IsFileFault(rc), Describe(db, rc));
    }
    rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(IsFileFault(rc), Describe(db, rc));

    struct Wanted {
      const char* sql;
      sqlite3_stmt** slot;
    };
    for (Wanted w : {Wanted{kSetInt, &store->setInt_}, Wanted{kSetText, &store->setText_},
                     Wanted{kDelete, &store->delete_}, Wanted{kDeleteAll, &store->deleteAll_}}) {
      rc = sqlite3_prepare_v3(db, w.sql, -1, SQLITE_PREPARE_PERSISTENT, w.slot, nullptr);
      if (rc != SQLITE_OK) return fail(IsFileFault(rc), Describe(db, rc));
    }
    if (!Load(*store, &rc)) {
      return fail(IsFileFault(rc), "cannot read the prefs table: " + Describe(db, rc));
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return store;
  }

 private:
  /// An absent or empty file is a new database; anything else must start with SQLite's magic.
  static bool HeaderLooksValid(const std::string& path, std::string* detail) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return true;  // missing (created next) or unreadable (reported by the open)
    char header[100];
    size_t got = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    if (got == 0) return true;
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminator
    if (got < sizeof header || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
      *detail = "not an SQLite database file";
      return false;
    }
    return true;
  }

  /// False when the file holds something other than our table. `rc` is SQLITE_OK when the
  /// schema was read but is not ours; otherwise it is the error that stopped the reading.
  static bool SchemaUsable(sqlite3* db, int* rc, std::string* detail) {
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v2(db,
                             "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') AND "
                             "name NOT LIKE 'sqlite_%'",
                             -1, &stmt, nullptr);
    bool anyObject = false;
    bool hasPrefs = false;
    if (*rc == SQLITE_OK) {
      while ((*rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        anyObject = true;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (name && std::strcmp(name, "prefs") == 0) hasPrefs = true;
      }
    }
    sqlite3_finalize(stmt);
    if (*rc != SQLITE_DONE) {
      *detail = "cannot read the schema: " + Describe(db, *rc);
      return false;
    }
    *rc = SQLITE_OK;
    if (!anyObject) return true;  // a new, empty database: the table is created next
    if (!hasPrefs) {
      *detail = "it holds other tables but no prefs table";
      return false;
    }
    // Preparing compiles against the schema without touching the data, so a table with
    // missing columns, no unique key, or a view of that name is caught here.
    for (const char* sql : {kSetInt, kSetText, kDelete, kDeleteAll, kLoad}) {
      *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
      sqlite3_finalize(stmt);
      if (*rc != SQLITE_OK) {
        *detail = "its prefs table is not usable: " + Describe(db, *rc);
        // A plain SQL error here is a schema mismatch, not a fault of the disk.
        if ((*rc & 0xff) == SQLITE_ERROR) *rc = SQLITE_OK;
        return false;
      }
    }
    return true;
  }

  static bool Load(SqlitePrefStore& store, int* rc) {
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v2(store.db_, kLoad, -1, &stmt, nullptr);
    if (*rc != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return false;
    }
    int skipped = 0;
    while ((*rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const auto* keyText = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
      std::string key(keyText ? keyText : "", sqlite3_column_bytes(stmt, 0));
      int kind = sqlite3_column_int(stmt, 1);
      if (kind == kKindInt && sqlite3_column_type(stmt, 2) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (v >= INT_MIN && v <= INT_MAX) {
          store.mirror_.insert_or_assign(std::move(key), static_cast<int>(v));
          continue;
        }
      } else if (kind == kKindText && sqlite3_column_type(stmt, 3) != SQLITE_NULL) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 3));
        store.mirror_.insert_or_assign(
            std::move(key), std::string(text ? text : "", sqlite3_column_bytes(stmt, 3)));
        continue;
      }
      ++skipped;
    }
    sqlite3_finalize(stmt);
    if (*rc != SQLITE_DONE) return false;
    if (skipped > 0) {
      // Left in the file untouched: a later version of the game may know what they are.
      engine::Log::Warning("prefs: ignored " + std::to_string(skipped) + " unreadable entries in " +
                           store.path_);
    }
    *rc = SQLITE_OK;
    return true;
  }
};

std::unique_ptr<engine::PrefStore> SqlitePrefStore::Open(const std::string& dataDir,
                                                         std::string* message) {
  std::string dir = dataDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::vector<std::string> notes;
  // What could be read out of a damaged file; kept even if the fresh file then fails too.
  Salvage salvage;
  auto inMemory = [&](const std::string& detail) -> std::unique_ptr<engine::PrefStore> {
    std::string text = "prefs: cannot save to data folder " + dir + " (" + detail +
                       "); preferences are kept in memory only and will be lost on exit";
    engine::Log::Warning(text);
    notes.push_back(text);
    if (message) *message = JoinNotes(notes);
    auto store = std::make_unique<engine::MemoryPrefStore>();
    CopyInto(*store, salvage.values);
    return store;
  };

  std::string detail;
  if (!EnsureFolder(dir, &detail)) return inMemory(detail);
  std::string path = dir + "/" + kFileName;
  if (!SetOddCompanionsAside(path, &notes, &detail)) return inMemory(detail);

  // One retry: after a broken file is moved aside the fresh one should open; if it does not,
  // the folder itself is the problem.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::vector<bool> companionsBefore = CompanionsPresent(path);
    OpenFailure failure;
    if (auto store = SqlitePrefStoreOpener::TryOpen(path, &failure)) {
      if (!salvage.values.empty()) store->Restore(salvage.values);
      if (message) *message = JoinNotes(notes);
      return store;
    }
    if (!failure.corrupt || attempt > 0) return inMemory(failure.detail);
    std::string aside = MoveAside(path, companionsBefore, &detail);
    if (aside.empty()) return inMemory(detail);
    salvage = SalvagePrefs(aside, companionsBefore[0], path + ".salvage");
    std::string text =
        "prefs: " + path + " is not a usable database (" + failure.detail +
        "); moved it aside to " + aside + " and " +
        (salvage.values.empty() ? std::string("started with empty preferences")
                                : "recovered " + std::to_string(salvage.values.size()) +
                                      " saved values from it into a fresh file");
    engine::Log::Error(text);
    notes.push_back(text);
    if (!salvage.values.empty()) {
      std::string keys;
      for (const auto& entry : salvage.values) keys += (keys.empty() ? "" : ", ") + entry.first;
      std::string recovered = "prefs: recovered " + keys;
      engine::Log::Info(recovered);
      notes.push_back(recovered);
    }
    for (const std::string& lost : salvage.lost) {
      std::string note = "prefs: from " + aside + ": " + lost;
      engine::Log::Warning(note);
      notes.push_back(note);
    }
  }
  return inMemory(detail);
}

void SqlitePrefStore::Restore(
    const std::map<std::string, std::variant<int, std::string>, std::less<>>& values) {
  // One transaction: a crash half-way leaves the fresh file empty rather than half restored,
  // and the damaged file still lies beside it.
  sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  CopyInto(*this, values);
  if (int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
    engine::Log::Error("prefs: could not save the recovered values to " + path_ + ": " +
                       Describe(db_, rc) + "; they are kept for this session only");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    writeFailed_ = true;
  }
}

SqlitePrefStore::SqlitePrefStore(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

SqlitePrefStore::~SqlitePrefStore() {
  for (sqlite3_stmt* stmt : {setInt_, setText_, delete_, deleteAll_}) sqlite3_finalize(stmt);
  // The last connection to close checkpoints the log back into the main file.
  sqlite3_close_v2(db_);
}

void SqlitePrefStore::RunWrite(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) {
    sqlite3_reset(stmt);
    writes_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  // Read the message before reset, which may replace it.
  std::string reason = Describe(db_, rc);
  sqlite3_reset(stmt);
  writeFailed_ = true;
  if (reportedFailures_.insert(rc).second) {
    engine::Log::Error("prefs: could not " + std::string(what) + " '" + std::string(key) + "' in " +
                       path_ + ": " + reason + "; the value is kept for this session only");
  }
}

int SqlitePrefStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = mirror_.find(key);
  if (it == mirror_.end()) return defaultValue;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

std::string SqlitePrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = mirror_.find(key);
  if (it != mirror_.end()) {
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  }
  return std::string(defaultValue);
}

bool SqlitePrefStore::HasKey(std::string_view key) const {
  return mirror_.contains(key);
}

void SqlitePrefStore::SetInt(std::string_view key, int value) {
  auto it = mirror_.find(key);
  if (it != mirror_.end()) {
    const int* old = std::get_if<int>(&it->second);
    // Game code re-saves unchanged values freely; skipping them saves a disk write each.
    if (old && *old == value && !writeFailed_) return;
    it->second = value;
  } else {
    mirror_.emplace(std::string(key), value);
  }
  BindText(setInt_, 1, key);
  sqlite3_bind_int64(setInt_, 2, value);
  RunWrite(setInt_, "save", key);
}

void SqlitePrefStore::SetString(std::string_view key, std::string_view value) {
  auto it = mirror_.find(key);
  if (it != mirror_.end()) {
    const std::string* old = std::get_if<std::string>(&it->second);
    if (old && *old == value && !writeFailed_) return;
    it->second = std::string(value);
  } else {
    mirror_.emplace(std::string(key), std::string(value));
  }
  BindText(setText_, 1, key);
  BindText(setText_, 2, value);
  RunWrite(setText_, "save", key);
}

void SqlitePrefStore::DeleteKey(std::string_view key) {
  auto it = mirror_.find(key);
  if (it == mirror_.end()) {
    if (!writeFailed_) return;
  } else {
    mirror_.erase(it);
  }
  BindText(delete_, 1, key);
  RunWrite(delete_, "delete", key);
}

void SqlitePrefStore::DeleteAll() {
  if (mirror_.empty() && !writeFailed_) return;
  mirror_.clear();
  RunWrite(deleteAll_, "delete", "*");
}

std::map<std::string, std::variant<int, std::string>, std::less<>> SqlitePrefStore::Snapshot()
    const {
  return mirror_;
}

}  // namespace platform

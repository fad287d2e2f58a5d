/*
 * Runs preference stores through one shared contract, then checks what the SQLite store leaves on
 * disk. The contract is a typed suite, so the same tests run on the memory and the SQLite store,
 * each in a fresh temporary folder. Most SQLite tests write through one store, drop it and open
 * another on the same folder, so the second snapshot shows what reached the file. The rest hand
 * Open a damaged file, a folder it can't write or a locked database. Clock and log capture are
 * shared by the process, so tests install and remove their clock and clear the log before counting
 * lines.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/store/data_dir.h"
#include "platform/store/sqlite_pref_store.h"
#include "engine/store_test_util.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::MemoryPrefStore;
using engine::PrefStore;
using platform::SqlitePrefStore;
using store_test::FilesStartingWith;
using store_test::ReadFile;
using store_test::Snap;
using store_test::TempDir;
using store_test::WriteFile;

// Open can return a memory store instead of a SQLite one, so tests use this cast to tell them
// apart. It gives null for the fallback and also for an empty pointer. The unique_ptr keeps
// ownership, so the result is good only while that store lives.
SqlitePrefStore* AsSqlite(const std::unique_ptr<PrefStore>& store) {
  return dynamic_cast<SqlitePrefStore*>(store.get());
}

// ---------------------------------------------------------------------------------------------
// The contract every store keeps, run against both implementations.

struct MemoryKind {
  // The folder is ignored; the parameter is there so that the fixture can call Kind::Make the same
  // way for both kinds.
  static std::unique_ptr<PrefStore> Make(const std::string&) {
    return std::make_unique<MemoryPrefStore>();
  }
};
struct SqliteKind {
  static std::unique_ptr<PrefStore> Make(const std::string& dir) {
    auto store = SqlitePrefStore::Open(dir);
    // A silent fall back to memory would let every contract test pass without touching SQLite.
    EXPECT_NE(AsSqlite(store), nullptr);
    // The check above is an EXPECT because a gtest ASSERT returns no value and can't be used in a
    // function that must return one. A fallback store is therefore still handed on, with the test
    // already marked as failed.
    return store;
  }
};

template <class Kind>
class PrefStoreContract : public ::testing::Test {
 protected:
  // Declared before store_ on purpose: members are built in order and destroyed in reverse, so the
  // folder is there when Make runs and outlives the store that has its file open.
  TempDir dir_;
  std::unique_ptr<PrefStore> store_ = Kind::Make(dir_.path());
};

struct KindNames {
  template <class T>
  static std::string GetName(int) {
    // Whatever isn't MemoryKind is called Sqlite, so a third kind needs a branch of its own here.
    return std::is_same_v<T, MemoryKind> ? "Memory" : "Sqlite";
  }
};
using StoreKinds = ::testing::Types<MemoryKind, SqliteKind>;
// KindNames replaces the plain indexes gtest would put in the test names, so a failure says which
// store broke.
TYPED_TEST_SUITE(PrefStoreContract, StoreKinds, KindNames);

TYPED_TEST(PrefStoreContract, MissingKeysYieldTheDefault) {
  // The fixture depends on the type parameter, so its members must be reached through this-> to be
  // found.
  PrefStore& s = *this->store_;
  EXPECT_EQ(s.GetInt("missing"), 0);
  EXPECT_EQ(s.GetInt("missing", -7), -7);
  EXPECT_EQ(s.GetString("missing"), "");
  EXPECT_EQ(s.GetString("missing", "fallback"), "fallback");
  EXPECT_FALSE(s.HasKey("missing"));
  // Reading with a default must not store that default: the calls above leave no entry behind.
  EXPECT_TRUE(s.Snapshot().empty());
}

// A key holds one value of one type. The latest Set decides the type, and a read of the other type
// gets the caller's default instead of a converted value.
TYPED_TEST(PrefStoreContract, IntAndTextAreKeptApart) {
  PrefStore& s = *this->store_;
  s.SetInt("k", 5);
  EXPECT_EQ(s.GetInt("k", 9), 5);
  EXPECT_EQ(s.GetString("k", "def"), "def");

  s.SetString("k", "12");  // text that looks like a number is still text
  EXPECT_EQ(s.GetInt("k", 9), 9);
  EXPECT_EQ(s.GetString("k", "def"), "12");

  // Going back to an int must also drop the text: if "12" stayed behind, the GetString below would
  // return it instead of "def".
  s.SetInt("k", -3);
  EXPECT_EQ(s.GetInt("k", 9), -3);
  EXPECT_EQ(s.GetString("k", "def"), "def");
  EXPECT_TRUE(s.HasKey("k"));
  // Three writes to k leave one entry, holding the last value and its type.
  EXPECT_EQ(s.Snapshot(), (Snap{{"k", -3}}));
}

/// Values at the edges of what the store must carry unchanged.
struct ValueCase {
  const char* name;
  std::string key;
  // The two values are written to the same key in this order. Their types may differ, as in the
  // "empty key" row, which goes from the int 1 to text.
  std::variant<int, std::string> first;
  std::variant<int, std::string> second;
};

std::vector<ValueCase> ValueCases() {
  using namespace std::string_literals;
  // The s suffix makes std::string objects with their full length, so "a\0b"s keeps three
  // characters where a plain literal would end at the nul. The keys are all different, which lets
  // a test put the whole table into one store and compare a single snapshot.
  return {
      {"int overwrite", "coins", 10, 250},
      {"int extremes", "edge", INT_MIN, INT_MAX},
      {"zero replaces value", "zero", 77, 0},
      {"text overwrite", "name", "Ada"s, "Grace"s},
      {"empty text is a value", "empty", "x"s, ""s},
      {"sql in key and value", "k'); DROP TABLE prefs; --", "'; DELETE FROM prefs; --"s,
       "\"quoted\""s},
      {"utf8 and embedded nul", "ключ\x01", "日本語"s, "a\0b"s},
      {"empty key", "", 1, "now text"s},
  };
}

// The type held by the variant picks the setter, so a table row can change a key from int to text.
void Apply(PrefStore& s, const std::string& key, const std::variant<int, std::string>& v) {
  if (const int* i = std::get_if<int>(&v)) {
    s.SetInt(key, *i);
  } else {
    s.SetString(key, std::get<std::string>(v));
  }
}

// The default passed to each read is made to differ from the expected value, so a read that fell
// back to it fails. For 250 the default is 1, for 1 it is 2, and no text in the table is
// "<default>".
void ExpectHolds(const PrefStore& s, const std::string& key,
                 const std::variant<int, std::string>& v) {
  // ASSERT leaves this helper only; the calling test carries on with its next step.
  ASSERT_TRUE(s.HasKey(key));
  if (const int* i = std::get_if<int>(&v)) {
    EXPECT_EQ(s.GetInt(key, *i == 1 ? 2 : 1), *i);
  } else {
    EXPECT_EQ(s.GetString(key, "<default>"), std::get<std::string>(v));
  }
}

TYPED_TEST(PrefStoreContract, OverwriteKeepsTheLatestValueExactly) {
  PrefStore& s = *this->store_;
  Snap expected;
  for (const ValueCase& c : ValueCases()) {
    SCOPED_TRACE(c.name);
    Apply(s, c.key, c.first);
    ExpectHolds(s, c.key, c.first);
    Apply(s, c.key, c.second);
    ExpectHolds(s, c.key, c.second);
    expected.insert_or_assign(c.key, c.second);
  }
  // The keys pile up in one store, so this also shows that no row disturbed another, such as the
  // one with SQL in its key.
  EXPECT_EQ(s.Snapshot(), expected);
}

TYPED_TEST(PrefStoreContract, DeleteKeyRemovesOnlyThatKey) {
  PrefStore& s = *this->store_;
  s.SetInt("a", 1);
  s.SetString("b", "two");
  s.DeleteKey("a");
  // Deleting a key that was never set must change nothing; "b" is still there in the snapshot
  // below.
  s.DeleteKey("never-set");
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_EQ(s.GetInt("a", 42), 42);
  EXPECT_EQ(s.Snapshot(), (Snap{{"b", "two"}}));
  s.DeleteKey("b");
  EXPECT_TRUE(s.Snapshot().empty());
}

TYPED_TEST(PrefStoreContract, DeleteAllEmptiesAndTheStoreStaysUsable) {
  PrefStore& s = *this->store_;
  s.SetInt("a", 1);
  s.SetString("b", "two");
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_FALSE(s.HasKey("b"));
  EXPECT_TRUE(s.Snapshot().empty());
  // Emptying must not close or break the store: the next write works and brings back nothing of
  // the old values.
  s.SetInt("a", 3);
  EXPECT_EQ(s.Snapshot(), (Snap{{"a", 3}}));
}

// ---------------------------------------------------------------------------------------------
// SQLite only: what reaches the file.

TEST(SqlitePrefStore, EveryValueSurvivesCloseAndReopen) {
  TempDir dir;
  Snap expected;
  {
    // This store dies at the end of the inner block, so the second Open has to read the file and
    // can't lean on values held in memory.
    auto store = SqlitePrefStore::Open(dir.path());
    ASSERT_NE(AsSqlite(store), nullptr);
    for (const ValueCase& c : ValueCases()) {
      Apply(*store, c.key, c.first);
      Apply(*store, c.key, c.second);
      expected.insert_or_assign(c.key, c.second);
    }
    // Not added to expected, so both snapshots fail if the delete is lost, here or on disk.
    store->SetInt("deleted", 1);
    store->DeleteKey("deleted");
    // Setting a value that is already there must not lose it.
    store->SetInt("coins", 250);
    ASSERT_EQ(store->Snapshot(), expected);
  }
  auto reopened = SqlitePrefStore::Open(dir.path());
  ASSERT_NE(AsSqlite(reopened), nullptr);
  EXPECT_EQ(reopened->Snapshot(), expected);

  reopened->DeleteAll();
  // Closing first makes the next line read the file, which shows that DeleteAll reached it too.
  reopened.reset();
  EXPECT_TRUE(SqlitePrefStore::Open(dir.path())->Snapshot().empty());
}

TEST(SqlitePrefStore, CreatesMissingFoldersPrivateToTheUser) {
  TempDir dir;
  std::string nested = dir / "a/b/data/";  // trailing slash as a user might type it
  // Starts non-empty so that the check for "" proves Open clears the message on success.
  std::string message = "stale";
  auto store = SqlitePrefStore::Open(nested, &message);
  ASSERT_NE(AsSqlite(store), nullptr);
  EXPECT_EQ(message, "");
  // The joined path has a single slash before the file name although the folder was given with one
  // at its end.
  EXPECT_EQ(AsSqlite(store)->Path(), dir / "a/b/data/prefs.sqlite");
  struct stat st;
  ASSERT_EQ(::stat((dir / "a/b/data").c_str(), &st), 0);
  // The mask drops the file type bits of st_mode. 0700 leaves access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SqlitePrefStore, KilledProcessLosesNothingThatWasSet) {
  TempDir dir;
  pid_t child = ::fork();
  ASSERT_NE(child, -1);
  // The child leaves through _exit or a signal, never by returning, so it doesn't run the rest of
  // the tests or the TempDir destructor it inherited. Codes 2 and 3 tell the parent which step
  // failed.
  if (child == 0) {
    auto store = SqlitePrefStore::Open(dir.path());
    if (!AsSqlite(store)) ::_exit(2);
    store->SetInt("score", 41);
    store->SetInt("score", 42);
    store->SetString("name", "Ada");
    store->SetString("flag", "text first");
    store->SetInt("flag", 1);
    store->SetInt("gone", 5);
    store->DeleteKey("gone");
    store->SetInt("last", 7);
    // No destructor, no checkpoint, no flush: exactly what a crash or an OS kill does.
    ::raise(SIGKILL);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A normal exit means the kill never happened and the test would prove nothing, so the parent
  // insists on SIGKILL before it looks at the file.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  auto store = SqlitePrefStore::Open(dir.path());
  ASSERT_NE(AsSqlite(store), nullptr);
  // The last write per key counts: 42 over 41, the int over the text for flag, and no entry for
  // the deleted key.
  EXPECT_EQ(store->Snapshot(), (Snap{{"score", 42}, {"name", "Ada"}, {"flag", 1}, {"last", 7}}));
}

/// Builds a real store file with enough rows to span many pages, then returns its bytes.
std::string ValidDatabaseBytes() {
  TempDir dir;
  {
    // The inner scope closes the store before ReadFile runs, so the bytes are those of a closed
    // database. 300 values of 100 characters make at least 30,000 bytes, above the 16,384 the
    // caller asks for.
    auto store = SqlitePrefStore::Open(dir.path());
    for (int i = 0; i < 300; ++i)
      store->SetString("key" + std::to_string(i), std::string(100, 'x'));
  }
  return ReadFile(dir / "prefs.sqlite");
}

// Makes a valid SQLite file with a table of the caller's choosing, without going through the
// store, and returns its bytes. The connection is closed before the file is read.
std::string ForeignSchemaBytes(const std::string& createTable) {
  TempDir dir;
  std::string path = dir / "foreign.sqlite";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  EXPECT_EQ(sqlite3_exec(db, createTable.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  return ReadFile(path);
}

// One prefs.sqlite that Open can't use as it is, and what should be left of it. Rows that omit the
// last two fields get shmBytesKept true and rowsRecovered false.
struct BadFileCase {
  const char* name;
  std::string bytes;
  bool withCompanions;  // leave -wal / -shm files next to it, as a crash would
  // SQLite rebuilds a -shm it opens (it is only an index of the -wal), so its bytes are
  // checked only where SQLite never gets to open the file.
  bool shmBytesKept = true;
  // A file cut short still holds the rows on its first pages; they come back into the fresh
  // file, every one with the value it had.
  bool rowsRecovered = false;
};

TEST(SqlitePrefStore, UnusableFileIsMovedAsideAndTheStoreStartsEmpty) {
  std::string valid = ValidDatabaseBytes();
  // With more than 16,384 bytes, half the file is at least 8,192, so the cut falls well past the
  // header and leaves rows to recover.
  ASSERT_GT(valid.size(), 16384u);
  std::string garbage;
  // A fixed pattern, so each run tests the same bytes: 7, 138, 13 and so on. As 131 is odd, each
  // stretch of 256 bytes holds every byte value once.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131 + 7) & 0xff);
  const std::vector<BadFileCase> cases = {
      {"garbage bytes", garbage, false},
      {"garbage with wal and shm", "this is not a database at all\n", true},
      {"cut inside the header", valid.substr(0, 60), false},
      {"cut in half", valid.substr(0, valid.size() / 2), false, true, true},
      {"cut in half with wal and shm", valid.substr(0, valid.size() / 2), true, false, true},
      {"foreign table of the same name", ForeignSchemaBytes("CREATE TABLE prefs(name, value)"),
       false},
      {"prefs without a unique key",
       ForeignSchemaBytes(
           "CREATE TABLE prefs(key TEXT, ivalue INTEGER, tvalue TEXT, kind INTEGER)"),
       false},
      {"someone else's database", ForeignSchemaBytes("CREATE TABLE scores(name, points)"), false},
  };

  engine::ManualClock clock(engine::ParseIso8601("2026-12-22T20:02:53Z").value());
  // The name of the file set aside carries the time, so the clock is fixed to make it predictable.
  // The installed pointer refers to a local object and is taken out again at the end of the test.
  engine::Clock::Install(&clock);
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir / "prefs.sqlite";
    // The stamp is the clock's time with hyphens in place of the colons: 20:02:53 becomes
    // 20-02-53.
    std::string aside = path + ".corrupt-2026-12-22T20-02-53Z";
    WriteFile(path, c.bytes);
    if (c.withCompanions) {
      WriteFile(path + "-wal", "wal garbage");
      WriteFile(path + "-shm", "shm garbage");
    }

    // Cleared for each case, so the error count below belongs to this Open alone.
    Log::ClearCaptured();
    std::string message;
    auto store = SqlitePrefStore::Open(dir.path(), &message);
    ASSERT_NE(AsSqlite(store), nullptr);
    Snap recovered = store->Snapshot();
    if (c.rowsRecovered) {
      // Half the file can't give back all 300 rows, while more than 50 shows that real recovery
      // took place.
      EXPECT_GT(recovered.size(), 50u);
      EXPECT_LT(recovered.size(), 300u);
      for (const auto& [key, value] : recovered) {
        // rfind with position 0 can match only at the start, so this is a test for the prefix.
        EXPECT_EQ(key.rfind("key", 0), 0u) << key;
        EXPECT_EQ(value, (std::variant<int, std::string>(std::string(100, 'x')))) << key;
      }
    } else {
      EXPECT_TRUE(recovered.empty());
    }
    // Compared as a bool: a failure would otherwise print kilobytes of binary.
    EXPECT_TRUE(ReadFile(aside) == c.bytes) << "aside file differs from the original bytes";
    if (c.withCompanions) {
      EXPECT_EQ(ReadFile(aside + "-wal"), "wal garbage");
      EXPECT_TRUE(fs::exists(aside + "-shm"));
      if (c.shmBytesKept) {
        EXPECT_EQ(ReadFile(aside + "-shm"), "shm garbage");
      }
    }
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    const std::string& log = Log::Captured();
    auto line = log.find("[error] ");
    ASSERT_NE(line, std::string::npos) << log;
    std::string errorLine = log.substr(line, log.find('\n', line) - line);
    // The path is also the beginning of the aside name. The space after it makes sure the original
    // path is named on its own.
    EXPECT_NE(errorLine.find(path + " "), std::string::npos) << errorLine;
    EXPECT_NE(errorLine.find(aside), std::string::npos) << errorLine;
    EXPECT_NE(message.find(aside), std::string::npos) << message;

    // The fresh file is a working store: it keeps values and is not moved aside again.
    store->SetInt("coins", 3);
    store.reset();
    auto reopened = SqlitePrefStore::Open(dir.path());
    // The second Open must find what the first one recovered, plus the new value.
    recovered.insert_or_assign("coins", 3);
    EXPECT_TRUE(reopened->Snapshot() == recovered);
    // Three files with companions (database, -wal and -shm), one without. A second move during the
    // reopen would raise the number.
    EXPECT_EQ(FilesStartingWith(dir.path(), "prefs.sqlite.corrupt-").size(),
              c.withCompanions ? 3u : 1u);
  }
  engine::Clock::Install(nullptr);
}

TEST(SqlitePrefStore, SecondBadFileInTheSameSecondKeepsTheFirstAside) {
  engine::ManualClock clock(engine::ParseIso8601("2026-01-02T03:04:05Z").value());
  engine::Clock::Install(&clock);
  TempDir dir;
  std::string path = dir / "prefs.sqlite";
  WriteFile(path, "first garbage");
  // The returned store is dropped at once, which closes the file before the next garbage is
  // written over it. The clock stands still, so both moves want the same name and the second has
  // to take the suffix -2.
  SqlitePrefStore::Open(dir.path());
  WriteFile(path, "second garbage");
  SqlitePrefStore::Open(dir.path());
  engine::Clock::Install(nullptr);

  auto names = FilesStartingWith(dir.path(), "prefs.sqlite.corrupt-");
  ASSERT_EQ(names.size(), 2u);
  std::string first = dir / "prefs.sqlite.corrupt-2026-01-02T03-04-05Z";
  EXPECT_EQ(ReadFile(first), "first garbage");
  EXPECT_EQ(ReadFile(first + "-2"), "second garbage");
}

TEST(SqlitePrefStore, UnwritableFolderRunsInMemoryWithAWarning) {
  TempDir dir;
  std::string dataDir;
  if (::geteuid() == 0) {
    // Permission bits do not stop root, but nothing can ever be created below a plain file.
    WriteFile(dir / "plain-file", "x");
    dataDir = dir / "plain-file/data";
  } else {
    dataDir = dir / "locked";
    // Mode 0500 lets the owner list and enter the folder but not create files in it.
    ASSERT_EQ(::mkdir(dataDir.c_str(), 0500), 0);
  }

  Log::ClearCaptured();
  std::string message;
  auto store = SqlitePrefStore::Open(dataDir, &message);
  ASSERT_NE(store, nullptr);
  EXPECT_NE(dynamic_cast<MemoryPrefStore*>(store.get()), nullptr);
  // Running without a file is reported as one warning and no error, with the folder named in both
  // the log and the message.
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
  EXPECT_NE(Log::Captured().find("[warning] "), std::string::npos);
  EXPECT_NE(Log::Captured().find(dataDir), std::string::npos) << Log::Captured();
  EXPECT_NE(message.find(dataDir), std::string::npos) << message;

  store->SetInt("coins", 9);
  store->SetString("name", "Ada");
  EXPECT_EQ(store->GetInt("coins"), 9);
  EXPECT_EQ(store->GetString("name"), "Ada");
}

TEST(SqlitePrefStore, FailedWriteKeepsTheValueLogsOnceAndIsRetriedLater) {
  TempDir dir;
  auto store = SqlitePrefStore::Open(dir.path());
  ASSERT_NE(AsSqlite(store), nullptr);
  // Written before the lock is taken, so the file already holds an older value of coins.
  store->SetInt("coins", 1);

  // Another connection (as a second copy of the game would) holds the write lock.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the
  // store's writes fail until the rollback.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  Log::ClearCaptured();
  store->SetInt("coins", 3);
  store->SetString("name", "Ada");
  EXPECT_EQ(store->GetInt("coins"), 3);
  EXPECT_EQ(store->GetString("name"), "Ada");
  // Two writes failed, yet one line is logged; the values themselves are still served from memory.
  EXPECT_EQ(Log::Count(LogLevel::Error), 1) << Log::Captured();
  EXPECT_NE(Log::Captured().find(dir / "prefs.sqlite"), std::string::npos);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // Same value as the mirror already holds: it must still reach the file this time.
  store->SetInt("coins", 3);
  store.reset();
  // Only coins was set again after the lock went away, so name, whose write failed, isn't in the
  // file.
  EXPECT_EQ(SqlitePrefStore::Open(dir.path())->Snapshot(), (Snap{{"coins", 3}}));
}

TEST(DefaultDataDir, IsTheUsersDataFolderWithoutATrailingSlash) {
  TempDir dir;
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv may no longer be good once setenv has changed the
  // variable.
  std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  std::string dataDir = platform::DefaultDataDir();
  // Put back before the check, so a failure can't leak the temporary folder into other tests. A
  // variable that was missing is removed, since an empty one is not the same thing.
  if (old) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  // Joined as dataDir + "/prefs.sqlite" by the store, so a trailing slash would double up.
  EXPECT_EQ(dataDir, dir / "hoopfall/hoopfall");
}

}  // namespace

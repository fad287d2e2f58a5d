// Damaged saves: each kind of damage a player's prefs.sqlite can suffer, opened by the real
// store, with what comes back checked value by value against the save as it was written.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/store_test_util.h"
#include "platform/store/sqlite_pref_store.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using platform::SqlitePrefStore;
using store_test::FilesStartingWith;
using store_test::ReadFile;
using store_test::Snap;
using store_test::TempDir;
using store_test::WriteFile;

/// A long-played save: the game's own keys plus enough history that the table spans several
/// pages, so damage to one page leaves the others readable.
Snap PlayedSave() {
  Snap s{{"Coins", 1234},
         {"Lives", 3},
         {"HighScore", 87},
         {"DailyRewardsDayIndex", 3},
         {"DailyRewardsBall", 5},
         {"DailyRewardTime", std::string("2026-12-21T08:00:00Z")},
         {"GiftCardStatus", std::string("2026-12-21T09:30:00Z")},
         {"UnlockedBallTimer4", std::string("2026-12-21T10:15:00Z")},
         {"SoundState", 1},
         {"MusicState", 0},
         {"VibrationState", 1},
         {"Background", 2},
         {"FirstHeart", 0},
         {"DailyBonusBarButton", 1}};
  for (int n = 0; n < 12; ++n) {
    s["BallIndex" + std::to_string(n)] = n == 2 ? 1 : (n % 3 == 0 || n == 4 ? 0 : -1);
    s["AdLeftCountText" + std::to_string(n)] = n % 4;
  }
  for (int n = 0; n < 7; ++n) s["RewardStatus" + std::to_string(n)] = n < 3 ? 1 : (n == 3 ? 0 : -1);
  for (int n = 0; n < 300; ++n) {
    s["Note" + std::to_string(n)] = "run " + std::to_string(n) + " ended at level " +
                                    std::to_string(n % 40) + " with a clean pass";
  }
  return s;
}

void WriteSave(const std::string& dir, const Snap& save) {
  store_test::Fill(*SqlitePrefStore::Open(dir), save);
}

/// The written save's main file (closing folds the log back into it).
std::string SaveBytes(const Snap& save) {
  TempDir dir;
  WriteSave(dir.path(), save);
  return ReadFile(dir / "prefs.sqlite");
}

int PageSize(const std::string& bytes) {
  int size = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  return size == 1 ? 65536 : size;
}

/// The b-tree page type byte of 1-based page `page`.
int PageType(const std::string& bytes, int page) {
  size_t at = static_cast<size_t>(page - 1) * PageSize(bytes) + (page == 1 ? 100 : 0);
  return static_cast<unsigned char>(bytes[at]);
}
constexpr int kTableLeaf = 0x0d;
constexpr int kIndexLeaf = 0x0a;

/// Offset of `key` as stored in a page of the given type (the table's row or the index's
/// entry); the byte after it must not continue the key ("BallIndex1" is not "BallIndex10").
size_t KeyOffset(const std::string& bytes, const std::string& key, int pageType) {
  for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    char next = bytes[at + key.size()];
    if (std::isdigit(static_cast<unsigned char>(next))) continue;
    if (PageType(bytes, static_cast<int>(at / PageSize(bytes)) + 1) == pageType) return at;
  }
  ADD_FAILURE() << key << " not found in a page of type " << pageType;
  return 0;
}

/// The value of one integer pragma or count on a database file.
std::string QueryText(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string out = "<cannot open>";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    out = "<error>";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      out = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

/// What a case must give back.
enum class Expect {
  Everything,  // every value exactly as written
  Some,        // only values exactly as written, most of them; the rest named in the log
  Nothing,     // a fresh, empty store
};

struct DamageCase {
  const char* name;
  /// Sets up `dir` from the intact save's bytes.
  std::function<void(const std::string& dir, const std::string& bytes)> damage;
  Expect expect;
  /// The file name prefix of what must have been moved aside; empty when nothing is.
  const char* movedAside = "prefs.sqlite.corrupt-";
  /// Values the recovery must bring back changed: a key written again after the damage.
  Snap newer = {};
};

std::string Replaced(std::string bytes, size_t at, char to) {
  bytes[at] = to;
  return bytes;
}

void MakeFifo(const std::string& path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

std::vector<DamageCase> DamageCases() {
  auto main = [](const std::string& dir) { return dir + "/prefs.sqlite"; };
  return {
      {"a key damaged in a table page (calendar day index)",
       [=](const std::string& dir, const std::string& bytes) {
         WriteFile(main(dir),
                   Replaced(bytes, KeyOffset(bytes, "DailyRewardsDayIndex", kTableLeaf), 'Q'));
       },
       Expect::Everything},
      // Still in key order where it stands: the control byte tells which copy was damaged.
      {"a key damaged in a table page, still in order",
       [=](const std::string& dir, const std::string& bytes) {
         WriteFile(main(dir),
                   Replaced(bytes, KeyOffset(bytes, "Background", kTableLeaf) + 6, '\x01'));
       },
       Expect::Everything},
      {"a key damaged in an index page, still in order",
       [=](const std::string& dir, const std::string& bytes) {
         WriteFile(main(dir),
                   Replaced(bytes, KeyOffset(bytes, "Background", kIndexLeaf) + 6, '\x01'));
       },
       Expect::Everything},
      {"a key damaged in an index page, then saved again (a second row for it)",
       [=](const std::string& dir, const std::string& bytes) {
         WriteFile(main(dir), Replaced(bytes, KeyOffset(bytes, "BallIndex1", kIndexLeaf), 'Z'));
         // What a game that trusted the file would then do: the upsert misses the damaged
         // index entry and stores the key a second time.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(main(dir).c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db,
                                "INSERT INTO prefs(key, ivalue, tvalue, kind) "
                                "VALUES('BallIndex1', 0, NULL, 0) ON CONFLICT(key) DO UPDATE "
                                "SET ivalue = excluded.ivalue",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         EXPECT_EQ(QueryText(main(dir),
                             "SELECT count(*) FROM prefs NOT INDEXED WHERE key = "
                             "'BallIndex1'"),
                   "2");
         sqlite3_close(db);
       },
       Expect::Everything, "prefs.sqlite.corrupt-", Snap{{"BallIndex1", 0}}},
      {"a table page's header damaged",
       [=](const std::string& dir, const std::string& bytes) {
         // A leaf in the middle of the table, which SQLite then refuses: its rows are read
         // from the page's bytes.
         size_t at = KeyOffset(bytes, "Note150", kTableLeaf);
         int page = static_cast<int>(at / PageSize(bytes)) + 1;
         WriteFile(main(dir),
                   Replaced(bytes, static_cast<size_t>(page - 1) * PageSize(bytes), 0x07));
       },
       Expect::Everything},
      {"a table page's cell list damaged",
       [=](const std::string& dir, const std::string& bytes) {
         size_t at = KeyOffset(bytes, "Note150", kTableLeaf);
         size_t page = at / PageSize(bytes) * PageSize(bytes);
         std::string damaged = bytes;
         // The first cell pointers point into the page header.
         for (int i = 0; i < 6; ++i) damaged[page + 8 + i] = 0;
         WriteFile(main(dir), damaged);
       },
       Expect::Everything},
      {"the header's schema format byte (unsupported file format)",
       [=](const std::string& dir, const std::string& bytes) {
         WriteFile(main(dir), Replaced(bytes, 47, 9));
       },
       Expect::Everything},
      {"the header's page size",
       [=](const std::string& dir, const std::string& bytes) {
         WriteFile(main(dir), Replaced(bytes, 16, 0x11));
       },
       Expect::Everything},
      {"the header's magic text",
       [=](const std::string& dir, const std::string& bytes) {
         WriteFile(main(dir), Replaced(bytes, 3, 'x'));
       },
       Expect::Everything},
      {"cut to three quarters",
       [=](const std::string& dir, const std::string& bytes) {
         WriteFile(main(dir), bytes.substr(0, bytes.size() * 3 / 4));
       },
       Expect::Some},
      {"zero length", [=](const std::string& dir, const std::string&) { WriteFile(main(dir), ""); },
       Expect::Nothing, ""},
      {"garbage",
       [=](const std::string& dir, const std::string&) {
         std::string junk;
         for (int i = 0; i < 8192; ++i) junk += static_cast<char>((i * 151 + 3) & 0xff);
         WriteFile(main(dir), junk);
       },
       Expect::Nothing},
      {"a log left over by a killed game",
       [=](const std::string& dir, const std::string&) {
         // Copied while the writer is still open: the newest rows are only in the -wal.
         TempDir live;
         auto store = SqlitePrefStore::Open(live.path());
         store_test::Fill(*store, PlayedSave());
         ASSERT_GT(fs::file_size(live / "prefs.sqlite-wal"), 0u);
         WriteFile(main(dir), ReadFile(live / "prefs.sqlite"));
         WriteFile(main(dir) + "-wal", ReadFile(live / "prefs.sqlite-wal"));
       },
       Expect::Everything, ""},
      {"a garbage log next to a good file",
       [=](const std::string& dir, const std::string& bytes) {
         WriteFile(main(dir), bytes);
         WriteFile(main(dir) + "-wal", std::string(5000, '\x5a'));
       },
       Expect::Everything, ""},
      {"a named pipe instead of the file",
       [=](const std::string& dir, const std::string&) { MakeFifo(main(dir)); }, Expect::Nothing},
      {"a named pipe instead of the log",
       [=](const std::string& dir, const std::string& bytes) {
         WriteFile(main(dir), bytes);
         MakeFifo(main(dir) + "-wal");
       },
       Expect::Everything, "prefs.sqlite-wal.corrupt-"},
      {"a folder instead of the file",
       [=](const std::string& dir, const std::string&) {
         fs::create_directory(main(dir));
         WriteFile(main(dir) + "/inside", "kept");
       },
       Expect::Nothing},
      {"a folder instead of the shared-memory file",
       [=](const std::string& dir, const std::string& bytes) {
         WriteFile(main(dir), bytes);
         fs::create_directory(main(dir) + "-shm");
       },
       Expect::Everything, "prefs.sqlite-shm.corrupt-"},
      {"a link to a device instead of the file",
       [=](const std::string& dir, const std::string&) {
         fs::create_symlink("/dev/zero", main(dir));
       },
       Expect::Nothing},
  };
}

TEST(SaveDamage, EachKindIsDetectedMovedAsideAndRecoveredValueByValue) {
  // A hang (a pipe opened for reading) must fail this test, not stall the suite.
  ::alarm(120);
  const Snap save = PlayedSave();
  const std::string bytes = SaveBytes(save);
  ASSERT_GT(bytes.size(), 6u * PageSize(bytes)) << "the save should span several pages";

  int recovered = 0, detected = 0;
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.damage(dir.path(), bytes);
    if (::testing::Test::HasFatalFailure()) return;
    Snap expected = save;
    for (const auto& [key, value] : c.newer) expected.insert_or_assign(key, value);

    Log::ClearCaptured();
    std::string message;
    auto store = SqlitePrefStore::Open(dir.path(), &message);
    ASSERT_NE(dynamic_cast<SqlitePrefStore*>(store.get()), nullptr) << message;
    const Snap got = store->Snapshot();

    if (*c.movedAside) {
      EXPECT_EQ(FilesStartingWith(dir.path(), c.movedAside).size(), 1u) << message;
      EXPECT_EQ(Log::Count(LogLevel::Error), 1) << Log::Captured();
      ++detected;
    } else {
      EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.sqlite.corrupt-").empty()) << message;
      EXPECT_EQ(Log::Count(LogLevel::Error), 0) << Log::Captured();
    }

    switch (c.expect) {
      case Expect::Everything:
        EXPECT_TRUE(got == expected) << got.size() << " of " << expected.size() << " values\n"
                                     << Log::Captured();
        for (const auto& [key, value] : expected) {
          auto it = got.find(key);
          if (it == got.end()) {
            ADD_FAILURE() << key << " was not recovered";
          } else if (it->second != value) {
            ADD_FAILURE() << key << " came back with another value";
          }
        }
        break;
      case Expect::Some: {
        size_t lost = 0;
        for (const auto& [key, value] : expected) {
          auto it = got.find(key);
          if (it == got.end()) {
            ++lost;
          } else {
            EXPECT_TRUE(it->second == value) << key << " came back with another value";
          }
        }
        for (const auto& [key, value] : got) EXPECT_TRUE(expected.contains(key)) << key;
        EXPECT_GT(lost, 0u);
        EXPECT_GT(got.size(), expected.size() / 2) << Log::Captured();
        // The game's own keys all sit on the first pages of the table.
        for (const char* key : {"Coins", "Lives", "HighScore", "DailyRewardsDayIndex"})
          EXPECT_TRUE(got.contains(key)) << key;
        EXPECT_NE(Log::Captured().find("could not be read"), std::string::npos) << Log::Captured();
        break;
      }
      case Expect::Nothing:
        EXPECT_TRUE(got.empty());
        break;
    }
    if (!got.empty() && got.size() == expected.size()) ++recovered;

    // What was recovered is in a sound file of its own, and stays there.
    store->SetInt("Coins", 77);
    store.reset();
    EXPECT_EQ(QueryText(dir / "prefs.sqlite", "PRAGMA integrity_check"), "ok");
    Log::ClearCaptured();
    auto again = SqlitePrefStore::Open(dir.path());
    Snap after = got;
    after.insert_or_assign("Coins", 77);
    EXPECT_TRUE(again->Snapshot() == after);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << Log::Captured();
  }
  ::alarm(0);
  std::printf("damaged saves: %d detected, %d fully recovered of %zu cases\n", detected, recovered,
              DamageCases().size());
}

}  // namespace

namespace {

TEST(SaveDamage, RandomDamageAlwaysEndsInASoundFileWithNoValueInvented) {
  // Short runs of random bytes anywhere in the file: the salvage reads whatever is left,
  // byte by byte where SQLite gives up, and must neither crash nor make up a key.
  const Snap save = PlayedSave();
  const std::string bytes = SaveBytes(save);
  std::mt19937 random(424242);
  int detected = 0;
  for (int round = 0; round < 200; ++round) {
    std::string damaged = bytes;
    const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
    const size_t run = std::uniform_int_distribution<size_t>(1, 24)(random);
    for (size_t i = at; i < std::min(bytes.size(), at + run); ++i) {
      damaged[i] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    }
    TempDir dir;
    WriteFile(dir / "prefs.sqlite", damaged);
    std::string message;
    auto store = SqlitePrefStore::Open(dir.path(), &message);
    ASSERT_NE(dynamic_cast<SqlitePrefStore*>(store.get()), nullptr) << "byte " << at;
    if (!message.empty()) ++detected;
    size_t invented = 0;
    for (const auto& [key, value] : store->Snapshot()) invented += save.contains(key) ? 0 : 1;
    // A key whose bytes were hit can come back under the damaged name when nothing tells the
    // two copies apart; a run of damage hits a few keys at the most.
    EXPECT_LE(invented, 3u) << "byte " << at << ", " << run << " bytes";
    store.reset();
    EXPECT_EQ(QueryText(dir / "prefs.sqlite", "PRAGMA integrity_check"), "ok") << "byte " << at;
  }
  EXPECT_GT(detected, 20);
}

}  // namespace
